/*
 * Asks the engine for a browser over the shared input router; when the engine gives none, an
 * unavailable-browser placeholder fills the same bounds in the parent.
 */
#include "platform/win32/browser/ControlHeaders.h"
#include "platform/win32/browser/BrowserFactory.h"

#include "platform/win32/browser/UnavailableBrowser.h"

std::unique_ptr<IBrowser> TWinBrowserFactory::NewBrowser(IWindow& parent, const TRect& bounds,
                                                         const TBrowserSettings& settings)
{
    // The port window's handle is used directly as its Win32 HWND.
    return NewBrowserIn(reinterpret_cast<HWND>(parent.Handle()), bounds, settings);
}

std::unique_ptr<IBrowser> TWinBrowserFactory::NewBrowserIn(HWND parent, const TRect& bounds,
                                                           const TBrowserSettings& settings)
{
    if (auto browser = FEngine->NewBrowser(parent, bounds, settings, FRouter))
        return browser;
    return NewUnavailableBrowser(parent, bounds);
}
