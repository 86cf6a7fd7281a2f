// IBrowser over the system's WebBrowser control, hosted by our own site.
#pragma once

#include "platform/win32/browser/ControlHeaders.h"

#include <memory>
#include <optional>

#include "browser/IBrowser.h"
#include "platform/IDiagnosticsLog.h"

#include "platform/win32/ComPtr.h"
#include "platform/win32/Handles.h"
#include "platform/win32/browser/BrowserEventSink.h"
#include "platform/win32/browser/BrowserFailureFace.h"
#include "platform/win32/browser/BrowserInputRouter.h"
#include "platform/win32/browser/BrowserSite.h"
#include "platform/win32/browser/UrlCacheClearing.h"

class TWebBrowserHost final : public IBrowser, private IRoutedBrowser {
public:
    // Makes the host window; Embed then brings the control into it. Once
    // embedded, the browser takes part in the router's input handling; its
    // page's new-window requests go to newWindows.
    TWebBrowserHost(HWND parent, const TRect& bounds, const TBrowserSettings& settings,
                    std::shared_ptr<TBrowserInputRouter> router, std::shared_ptr<TNewWindowGate> newWindows);
    ~TWebBrowserHost() override;
    // The log the failure pages are noted in.
    void SetLog(IDiagnosticsLog& log) { FLog = &log; }
    TWebBrowserHost(const TWebBrowserHost&) = delete;
    TWebBrowserHost& operator=(const TWebBrowserHost&) = delete;

    // Creates the control of class engine, sites it and activates it in
    // place. False when any step fails; the object is then left for disposal.
    bool Embed(REFCLSID engine);

    TBrowserEvents& Events() override { return FEvents; }
    void Navigate(const std::wstring& url) override;
    void Refresh() override;
    void Stop() override;
    void ClearCache(std::function<void()> done) override;
    bool Busy() const override;
    std::wstring LocationName() const override;
    std::wstring LocationURL() const override;
    // The text inputs of the document on screen, read now (none without a document).
    TPageInputs PageInputs() const;
    void SetBounds(const TRect& bounds) override;
    TNativeHandle Handle() const override;
    void SetPointerHandler(TPagePointerHandler handler) override { FPointerHandler = std::move(handler); }
    bool CallScriptFunction(const std::wstring& name, std::int32_t x, std::int32_t y) override;

    // True when window lies anywhere below the control's own window: a window
    // of the page (not the control's window itself).
    bool IsPageWindow(HWND window) const;
    // A point in the control's device pixels (what a mouse message carries:
    // x the low 16 bits of lParam, y the high ones, each unsigned) as the page
    // sees it: the page is laid out DPI-aware (DOCHOSTUIFLAG_DPI_AWARE), in
    // CSS pixels, device × 96 / DPI.
    TPoint PagePoint(std::int32_t x, std::int32_t y) const;
    // What a mouse message over the page reports to the pointer handler;
    // nothing for other messages.
    std::optional<TPagePointerEvent> PointerEvent(const MSG& message) const;

    // The host's own COM objects, which the control holds while it lives.
    TComPtr<IUnknown> Site() const;
    TComPtr<IUnknown> EventSink() const;
    // The control (the main frame's pDisp in its events).
    TComPtr<IUnknown> Control() const { return FObject.As<IUnknown>(); }
    // Whether the loading sign stands in the page's place.
    bool ShowsLoadingSign() const;
    // Whether our failure face stands in the page's place; its "重试" button.
    bool ShowsFailureFace() const;
    HWND RetryButton() const { return FFace ? FFace->RetryButton() : nullptr; }

private:
    TWindowHandle FHost;                        // destroyed last, after the control has let go of it
    std::unique_ptr<TBrowserFailureFace> FFace; // with ShowLoadState only
    std::wstring FFailedUrl;
    TBrowserSettings FSettings;
    std::shared_ptr<TBrowserInputRouter> FRouter;
    bool FRouted = false;
    std::shared_ptr<TNewWindowGate> FNewWindows;
    IDiagnosticsLog* FLog = &SilentDiagnosticsLog(); // where failure pages are noted
    TBrowserEvents FEvents;
    TPagePointerHandler FPointerHandler;
    TComPtr<TBrowserSite> FSite;
    TComPtr<TBrowserEventSink> FSink;
    TComPtr<IOleObject> FObject;
    TComPtr<IWebBrowser2> FWeb;
    TComPtr<IConnectionPoint> FConnection;
    DWORD FCookie = 0;
    bool FActive = false;
    std::unique_ptr<TUrlCacheClearing> FCacheClearing; // made at the first clearing

    void Connect();
    void WatchLoadState();
    void MainDocumentComplete();
    bool MainFrameFailed(const std::wstring& url);
    void RetryFailedPage();
    // Whether the keyboard focus is in the page's place (or on the window
    // around it, while that window is active).
    bool FocusIsHere() const;
    // Offers a key message to the control's accelerator handling; true when
    // the control took it.
    bool TakeKey(const MSG& message) override;
    bool ShowsPageIn(HWND window) const override { return IsPageWindow(window); }
    bool ReportsPointer() const override { return static_cast<bool>(FPointerHandler); }
    bool TakePointer(const MSG& message) override;
    HWND ControlWindow() const;
};
