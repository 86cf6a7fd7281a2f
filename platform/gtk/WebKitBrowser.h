// IBrowser over a WebKitWebView placed on a TGtkWindow.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>

#include "browser/IBrowser.h"
#include "platform/gtk/GObjectOwner.h"

class TGtkApplication;
class TGtkWindow;
class TWebKitSession;

class TWebKitBrowser final : public IBrowser {
public:
    TWebKitBrowser(TWebKitSession& session, TGtkApplication& application, TGtkWindow& parent, const TRect& bounds,
                   const TBrowserSettings& settings, const TRenderingSettings& rendering, WebKitWebView* related);
    ~TWebKitBrowser() override;

    WebKitWebView* View() const { return FView; }

    TBrowserEvents& Events() override { return FEvents; }
    void Navigate(const std::wstring& url) override;
    void Refresh() override;
    void Stop() override;
    void ClearCache() override;
    bool Busy() const override;
    std::wstring LocationName() const override;
    std::wstring LocationURL() const override;
    std::shared_ptr<IHtmlDocument> Document() const override { return FDocument; }
    void SetBounds(const TRect& bounds) override;
    TNativeHandle Handle() const override;
    bool IsDescendant(TNativeHandle window) const override;
    TAcceleratorResult TranslateAccelerator(const TQueuedMessage& message) override;
    void DispatchToPage(const TQueuedMessage& message) override;
    bool CallScriptFunction(const std::wstring& name, std::int32_t x, std::int32_t y) override;

private:
    void InstallPageScripts(WebKitUserContentManager* content, const TBrowserSettings& settings);
    bool IsBlockedShortcut(GdkEventKey* event) const;
    bool OfferInput(const TQueuedMessage& message);
    bool BeforeNavigate(const char* uri);

    static gboolean DecidePolicyThunk(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer);
    static GtkWidget* CreateThunk(WebKitWebView*, WebKitNavigationAction*, gpointer);
    static void LoadChangedThunk(WebKitWebView*, WebKitLoadEvent, gpointer);
    static gboolean LoadFailedThunk(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer);
    static void TitleThunk(GObject*, GParamSpec*, gpointer);
    static gboolean ContextMenuThunk(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer);
    static void InputsThunk(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer);
    static gboolean KeyThunk(GtkWidget*, GdkEventKey*, gpointer);
    static gboolean ButtonThunk(GtkWidget*, GdkEventButton*, gpointer);
    static gboolean MotionThunk(GtkWidget*, GdkEventMotion*, gpointer);

    TWebKitSession& FSession;
    TGtkApplication& FApplication;
    TGtkWindow* FParent;
    std::weak_ptr<bool> FParentAlive;
    TBrowserSettings FSettings;
    TBrowserEvents FEvents;
    TGObjectPtr<GtkWidget> FContainer;
    TGObjectPtr<WebKitUserContentManager> FContent;
    WebKitWebView* FView = nullptr;              // owned by FContainer
    std::shared_ptr<IHtmlDocument> FDocument;
    const GdkEvent* FOfferedEvent = nullptr;     // the input event the hook is looking at
    bool FPassToPage = false;                    // the hook sent the offered event on to the page
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

class TWebKitBrowserFactory final : public IBrowserFactory {
public:
    explicit TWebKitBrowserFactory(TGtkApplication& application);
    ~TWebKitBrowserFactory() override;
    std::unique_ptr<IBrowser> NewBrowser(IWindow& parent, const TRect& bounds,
                                         const TBrowserSettings& settings) override;
    void Prewarm(const std::wstring& firstPageUrl) override;

private:
    TWebKitSession& Session();
    void Relate(WebKitWebView* view);
    TRenderingSettings Rendering(TViewKind view);

    TGtkApplication& FApplication;
    std::unique_ptr<TWebKitSession> FSession;   // made with the first browser
    gpointer FRelated = nullptr;                // a live view; later views share its web process (weak)
    TGObjectPtr<GtkWidget> FSpare;              // a view that starts the web process before the first browser
    std::optional<TGlRenderer> FGl;             // the machine's GL, asked when the game view is first made
};
