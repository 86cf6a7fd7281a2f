// IBrowser over a WebKitWebView placed on a TGtkWindow.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>

#include "browser/IBrowser.h"
#include "browser/NewWindowRequest.h"
#include "browser/RestartLimit.h"
#include "browser/StatusPages.h"
#include "common/EventNet.h"
#include "platform/IDiagnosticsLog.h"
#include "platform/gtk/GObjectOwner.h"
#include "platform/gtk/Lifetime.h"
#include "platform/gtk/LoadingSign.h"
#include "platform/gtk/PaintReports.h"
#include "platform/gtk/RightClicks.h"

class TGtkApplication;
class TGtkWindow;
class TWebKitSession;

class TWebKitBrowser final : public IBrowser {
public:
    TWebKitBrowser(TWebKitSession& session, TGtkApplication& application, TEventNet net, TGtkWindow& parent,
                   const TRect& bounds, const TBrowserSettings& settings, const TRenderingSettings& rendering,
                   WebKitWebView* related, std::shared_ptr<TNewWindowGate> newWindows, TPaintReports& paintReports,
                   IDiagnosticsLog& log);
    ~TWebKitBrowser() override;

    WebKitWebView* View() const { return FView; }
    // A request for the first-paint report's address reached the host;
    // ourReport: it is our script's address. True when it is the load's
    // first report from our script, which takes the loading sign away.
    bool PagePainted(bool ourReport);
    // How many such requests reached the host, and whether the engine's
    // rules now stop the others inside the page's process.
    int PaintRequests() const { return FPaintRequests; }
    bool PaintRulesReady() const;

    TBrowserEvents& Events() override { return FEvents; }
    void Navigate(const std::wstring& url) override;
    void Refresh() override;
    void Stop() override;
    void ClearCache(std::function<void()> done) override;
    bool Busy() const override;
    std::wstring LocationName() const override;
    std::wstring LocationURL() const override;
    void SetBounds(const TRect& bounds) override;
    TNativeHandle Handle() const override;
    void SetPointerHandler(TPagePointerHandler handler) override;
    bool CallScriptFunction(const std::wstring& name, std::int32_t x, std::int32_t y) override;

private:
    void InstallPageScripts(WebKitUserContentManager* content, const TBrowserSettings& settings);
    bool IsBlockedShortcut(GdkEventKey* event) const;
    bool ReportPointer(const TPagePointerEvent& event);
    bool InsideView(double x, double y) const;
    gboolean OfferRightButton(GtkWidget* widget, GdkEventButton* event);

    // Navigation decisions wait for the inputs of the document on screen,
    // then for the window's answer.
    struct TPendingNavigation;
    void DecideWithInputs(std::shared_ptr<TPendingNavigation> pending);
    void Decide(TPendingNavigation& pending, TPageInputs inputs);
    void BeforeNavigate(const TPendingNavigation& pending, TPageInputs inputs);
    void OpenNewWindow(const TPendingNavigation& pending, TPageInputs inputs);

    // Loading sign, failure page, recovery from a dead engine process.
    void ShowFailurePage(const std::string& uri, TPageFailure failure);
    void PageCommitted(const char* uri);
    void EngineDied(WebKitWebProcessTerminationReason reason);

    static gboolean DecidePolicyThunk(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer);
    static GtkWidget* CreateThunk(WebKitWebView*, WebKitNavigationAction*, gpointer);
    static void LoadChangedThunk(WebKitWebView*, WebKitLoadEvent, gpointer);
    static gboolean LoadFailedThunk(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer);
    static void TitleThunk(GObject*, GParamSpec*, gpointer);
    static gboolean ContextMenuThunk(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer);
    static void TerminatedThunk(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer);
    static gboolean KeyThunk(GtkWidget*, GdkEventKey*, gpointer);
    static gboolean ButtonThunk(GtkWidget*, GdkEventButton*, gpointer);
    static gboolean MotionThunk(GtkWidget*, GdkEventMotion*, gpointer);

    TWebKitSession& FSession;
    TGtkApplication& FApplication;
    TEventNet FNet; // the page's events reach the logic through it
    TGtkWindow* FParent;
    TLifetime::TWatch FParentLifetime;
    TBrowserSettings FSettings;
    TBrowserEvents FEvents;
    std::shared_ptr<TNewWindowGate> FNewWindows; // shared by every browser of the process
    TGObjectPtr<GtkWidget> FContainer;
    TGObjectPtr<WebKitUserContentManager> FContent;
    WebKitWebView* FView = nullptr;      // owned by FContainer
    std::unique_ptr<TLoadingSign> FSign; // with ShowLoadState only
    std::string FPageUri;                // the last page shown (not blank, not our own page)
    bool FDocumentShown = false;         // a document other than the blank page is committed
    bool FAwaitingCommit = false;        // a load has started and its document is not committed yet
    TPaintReports& FPaintReports;
    IDiagnosticsLog& FLog;    // engine deaths and failure pages
    bool FPaintTaken = false; // this load's first-paint report came
    int FPaintRequests = 0;
    std::string FOwnPageUri; // our failure page is on its way for this address
    TRestartLimit FRestarts;
    TPagePointerHandler FPointerHandler;
    TRightClicks FRightClicks;
    bool FEngineHasDoublePress = false; // the last right press, a double click's, went to the engine
    TLifetime FLifetime;
};

class TWebKitBrowserFactory final : public IBrowserFactory {
public:
    TWebKitBrowserFactory(TGtkApplication& application, TEventNet net, IDiagnosticsLog& log);
    ~TWebKitBrowserFactory() override;
    std::unique_ptr<IBrowser> NewBrowser(IWindow& parent, const TRect& bounds,
                                         const TBrowserSettings& settings) override;
    void Prewarm(const std::wstring& firstPageUrl) override;

private:
    TWebKitSession& Session();
    void Relate(WebKitWebView* view);
    TRenderingSettings Rendering(TViewKind view);

    TGtkApplication& FApplication;
    TEventNet FNet;
    IDiagnosticsLog& FLog;
    std::shared_ptr<TNewWindowGate> FNewWindows;  // the new-window requests of all its browsers
    std::unique_ptr<TPaintReports> FPaintReports; // outlives the session, whose handler uses it
    std::unique_ptr<TWebKitSession> FSession;     // made with the first browser
    gpointer FRelated = nullptr;                  // a live view; later views share its web process (weak)
    TGObjectPtr<GtkWidget> FSpare;                // a view that starts the web process before the first browser
    std::optional<TGlRenderer> FGl;               // the machine's GL, asked when the game view is first made
};
