// Makes the browsers of the Windows backend.
#pragma once

#include "platform/win32/browser/ControlHeaders.h"

#include "browser/IBrowser.h"

#include <memory>
#include <optional>

#include "platform/win32/browser/BrowserKeyRouter.h"
#include "platform/win32/ComApartment.h"

// The class of the system's HTML document (its page engine), {25336920-03F9-11CF-8FD0-00AA00686F13}.
inline constexpr CLSID HtmlDocumentClass = {0x25336920, 0x03F9, 0x11CF, {0x8F, 0xD0, 0x00, 0xAA, 0x00, 0x68, 0x6F, 0x13}};

// Made and used on the GUI thread, where it keeps OLE initialised for the browsers.
class TWinBrowserFactory final : public IBrowserFactory {
public:
    // Hosts the system's WebBrowser control, when the system also has the
    // HTML engine it draws pages with (without it the control shows nothing).
    TWinBrowserFactory() : TWinBrowserFactory(CLSID_WebBrowser, &HtmlDocumentClass) {}
    // Hosts the control of class engine; with pageEngine, only when that class
    // is there too. Otherwise a message takes the page's place.
    explicit TWinBrowserFactory(const CLSID& engine, const CLSID* pageEngine = nullptr)
        : FEngine(engine), FPageEngine(pageEngine ? *pageEngine : CLSID_NULL), FCheckPageEngine(pageEngine != nullptr)
    {
    }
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
    bool PageEngineAvailable();

    TComApartment FOle{TApartmentUse::Ole};
    CLSID FEngine;
    CLSID FPageEngine;
    bool FCheckPageEngine;
    std::optional<bool> FPageEngineFound;       // empty until looked for
    bool FEmulationWritten = false;
    std::shared_ptr<TBrowserKeyRouter> FRouter = std::make_shared<TBrowserKeyRouter>();
};
