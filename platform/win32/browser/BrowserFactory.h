// Makes the browsers of the Windows backend with one page engine; where the
// engine cannot give a browser, a message takes the page's place.
#pragma once

#include "platform/win32/browser/ControlHeaders.h"

#include "browser/IBrowser.h"

#include <memory>

#include "platform/win32/ComApartment.h"
#include "platform/win32/MessagePreTranslator.h"
#include "platform/win32/browser/BrowserInputRouter.h"
#include "platform/win32/browser/IBrowserEngine.h"

// Made and used on the GUI thread, where it keeps OLE initialised for the browsers.
class TWinBrowserFactory final : public IBrowserFactory, public IMessagePreTranslator {
public:
    explicit TWinBrowserFactory(std::unique_ptr<IBrowserEngine> engine) : FEngine(std::move(engine)) {}
    TWinBrowserFactory(const TWinBrowserFactory&) = delete;
    TWinBrowserFactory& operator=(const TWinBrowserFactory&) = delete;

    std::unique_ptr<IBrowser> NewBrowser(IWindow& parent, const TRect& bounds,
                                         const TBrowserSettings& settings) override;
    // The same inside a plain window.
    std::unique_ptr<IBrowser> NewBrowserIn(HWND parent, const TRect& bounds, const TBrowserSettings& settings);
    // The log the browsers note failure pages in.
    void SetLog(IDiagnosticsLog& log) { FEngine->SetLog(log); }

    // For the message loop: true when one of the browsers took the message as
    // input over its page (BrowserInputRouter.h).
    bool PreTranslateMessage(const MSG& message) const override { return FRouter->PreTranslate(message); }

private:
    TComApartment FOle{TApartmentUse::Ole}; // first in, last out
    std::shared_ptr<TBrowserInputRouter> FRouter = std::make_shared<TBrowserInputRouter>();
    std::unique_ptr<IBrowserEngine> FEngine; // goes before the router and OLE
};
