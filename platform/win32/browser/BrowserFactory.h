// Makes the browsers of the Windows backend.
#pragma once

#include "platform/win32/browser/ControlHeaders.h"

#include "browser/IBrowser.h"

class TWinBrowserFactory final : public IBrowserFactory {
public:
    // Hosts the system's WebBrowser control.
    TWinBrowserFactory() : TWinBrowserFactory(CLSID_WebBrowser) {}
    // Hosts the control of class engine.
    explicit TWinBrowserFactory(const CLSID& engine) : FEngine(engine) {}

    std::unique_ptr<IBrowser> NewBrowser(IWindow& parent, const TRect& bounds,
                                         const TBrowserSettings& settings) override;
    // The same inside a plain window.
    std::unique_ptr<IBrowser> NewBrowserIn(HWND parent, const TRect& bounds, const TBrowserSettings& settings);

private:
    CLSID FEngine;
    bool FEmulationWritten = false;
};
