// IBrowser over the system's WebBrowser control, hosted by our own site.
#pragma once

#include "platform/win32/browser/ControlHeaders.h"

#include <memory>

#include "browser/IBrowser.h"

#include "platform/win32/ComPtr.h"
#include "platform/win32/Handles.h"
#include "platform/win32/browser/BrowserEventSink.h"
#include "platform/win32/browser/BrowserFailureFace.h"
#include "platform/win32/browser/BrowserKeyRouter.h"
#include "platform/win32/browser/BrowserSite.h"
#include "platform/win32/browser/UrlCacheClearing.h"

class TWebBrowserHost final : public IBrowser, private IKeyRoutedBrowser {
public:
    // Makes the host window; Embed then brings the control into it. Once
    // embedded, the browser takes part in the router's key handling; its
    // page's new-window requests go to newWindows.
    TWebBrowserHost(HWND parent, const TRect& bounds, const TBrowserSettings& settings,
                    std::shared_ptr<TBrowserKeyRouter> router, std::shared_ptr<TNewWindowGate> newWindows);
    ~TWebBrowserHost() override;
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
    bool IsDescendant(TNativeHandle window) const override;
    TAcceleratorResult TranslateAccelerator(const TQueuedMessage& message) override;
    void DispatchToPage(const TQueuedMessage& message) override;
    bool CallScriptFunction(const std::wstring& name, std::int32_t x, std::int32_t y) override;

    // A point in the control's device pixels (what the input bridge reads from
    // a mouse message) as the page sees it: the page is laid out DPI-aware
    // (DOCHOSTUIFLAG_DPI_AWARE), in CSS pixels, device × 96 / DPI.
    TPoint PagePoint(std::int32_t x, std::int32_t y) const;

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
    TWindowHandle FHost; // destroyed last, after the control has let go of it
    std::unique_ptr<TBrowserFailureFace> FFace;  // with ShowLoadState only
    std::wstring FFailedUrl;
    TBrowserSettings FSettings;
    std::shared_ptr<TBrowserKeyRouter> FRouter;
    bool FRouted = false;
    std::shared_ptr<TNewWindowGate> FNewWindows;
    TBrowserEvents FEvents;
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
    // Offers a key message to the control's accelerator handling.
    TAcceleratorResult OfferKey(const MSG& message);
    bool ShowsPageIn(HWND window) const override { return IsDescendant(reinterpret_cast<TNativeHandle>(window)); }
    bool TakeKey(const MSG& message) override { return OfferKey(message) == TAcceleratorResult::Handled; }
    HWND ControlWindow() const;
};
