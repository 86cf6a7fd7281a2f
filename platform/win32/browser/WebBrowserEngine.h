// The system's WebBrowser control as the page engine: hosted by our own site
// (TWebBrowserHost), only where the system also has the HTML engine it draws
// pages with (without it the control shows nothing), and given the newest
// document mode for this program from the moment the engine is made.
#pragma once

#include "platform/win32/browser/ControlHeaders.h"

#include <memory>
#include <optional>

#include "browser/NewWindowRequest.h"
#include "platform/win32/browser/BrowserEmulation.h"
#include "platform/win32/browser/IBrowserEngine.h"
#include "platform/win32/browser/PopupBlocking.h"

// The class of the system's HTML document (its page engine), {25336920-03F9-11CF-8FD0-00AA00686F13}.
inline constexpr CLSID HtmlDocumentClass = {
    0x25336920, 0x03F9, 0x11CF, {0x8F, 0xD0, 0x00, 0xAA, 0x00, 0x68, 0x6F, 0x13}};

class TWebBrowserEngine final : public IBrowserEngine {
public:
    // Hosts the control of class control; with pageEngine, only when that
    // class is there too. The pages' new-window requests of all its browsers
    // go to newWindows (by default: web addresses to the user's browser).
    explicit TWebBrowserEngine(const CLSID& control, const CLSID* pageEngine = nullptr,
                               std::shared_ptr<TNewWindowGate> newWindows = nullptr);
    ~TWebBrowserEngine() override;
    TWebBrowserEngine(const TWebBrowserEngine&) = delete;
    TWebBrowserEngine& operator=(const TWebBrowserEngine&) = delete;

    std::unique_ptr<IBrowser> NewBrowser(HWND parent, const TRect& bounds, const TBrowserSettings& settings,
                                         const std::shared_ptr<TBrowserInputRouter>& router) override;
    void SetLog(IDiagnosticsLog& log) override { FLog = &log; }

private:
    bool PageEngineAvailable();

    CLSID FControl;
    CLSID FPageEngine;
    bool FCheckPageEngine;
    // Written when the engine is made, before the page engine is looked for:
    // the page engine reads it once, when the process loads it.
    TBrowserEmulationValue FEmulation;
    std::optional<bool> FPageEngineFound; // empty until looked for
    std::shared_ptr<TNewWindowGate> FNewWindows;
    IDiagnosticsLog* FLog = &SilentDiagnosticsLog();
    TLibraryHandle FPopupBlocking; // keeps the control's pop-up blocking on while browsers may live
};

// The control of class control (CLSID_WebBrowser: the system's own), with
// the same check of pageEngine.
std::unique_ptr<IBrowserEngine> NewWebBrowserEngine(const CLSID& control = CLSID_WebBrowser,
                                                    const CLSID* pageEngine = &HtmlDocumentClass,
                                                    std::shared_ptr<TNewWindowGate> newWindows = nullptr);
