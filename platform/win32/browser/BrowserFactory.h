// Makes the browsers of the Windows backend.
#pragma once

#include "platform/win32/browser/ControlHeaders.h"

#include "browser/IBrowser.h"

#include <memory>

#include "platform/win32/browser/BrowserKeyRouter.h"
#include "platform/win32/browser/OleSession.h"

// Made and used on the GUI thread, where it keeps OLE initialised for the browsers.
class TWinBrowserFactory final : public IBrowserFactory {
public:
    // Hosts the system's WebBrowser control.
    TWinBrowserFactory() : TWinBrowserFactory(CLSID_WebBrowser) {}
    // Hosts the control of class engine.
    explicit TWinBrowserFactory(const CLSID& engine) : FEngine(engine) {}
    ~TWinBrowserFactory();
    TWinBrowserFactory(const TWinBrowserFactory&) = delete;
    TWinBrowserFactory& operator=(const TWinBrowserFactory&) = delete;

    std::unique_ptr<IBrowser> NewBrowser(IWindow& parent, const TRect& bounds,
                                         const TBrowserSettings& settings) override;
    // The same inside a plain window.
    std::unique_ptr<IBrowser> NewBrowserIn(HWND parent, const TRect& bounds, const TBrowserSettings& settings);

    // For the message loop, before it translates and dispatches a message:
    // true when one of the browsers took it as a key of its page.
    bool PreTranslateMessage(const MSG& message) const { return FRouter->PreTranslate(message); }

private:
    TOleSession FOle;
    CLSID FEngine;
    bool FEmulationWritten = false;
    std::shared_ptr<TBrowserKeyRouter> FRouter = std::make_shared<TBrowserKeyRouter>();
};
