// What the windows need of an embedded web browser. Every call and event runs
// on the GUI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browser/NavigationDecision.h"
#include "browser/RenderingChoice.h"
#include "platform/Geometry.h"
#include "platform/IWindow.h"

// User-interface options of the host (DOCHOSTUIFLAG-like).
enum TUiOption : std::uint32_t {
    uiDisableTextSelect = 1u << 0,
    uiDisableHelpMenu = 1u << 1,
    uiDontUse3DBorders = 1u << 2,
    uiDontUseScrollBars = 1u << 3,
    uiEnablesFormsAutoComplete = 1u << 4,
    uiEnableThemes = 1u << 5,
};

struct TBrowserSettings {
    bool Silent = false;                      // no script-error dialogs
    std::wstring DisableCtrlShortcuts = L"N"; // Ctrl+<letter> swallowed by the host
    std::uint32_t UserInterfaceOptions = 0;   // TUiOption bits
    bool DisableAllPopupMenus = true;         // no context menu of any kind
    TViewKind View = TViewKind::Page;         // how the page is drawn (see RenderingChoice.h)
    // A loading sign until the page first paints, our own failure page (with
    // "重试") when a main-frame load fails, and a reload when the page's engine
    // process dies (three deaths within a minute show the failure page).
    bool ShowLoadState = false;
};

// The three browsers of the system.
namespace BrowserSettings {
inline const TBrowserSettings Login{false,
                                    L"N",
                                    uiDisableTextSelect | uiDisableHelpMenu | uiDontUse3DBorders | uiDontUseScrollBars |
                                        uiEnablesFormsAutoComplete | uiEnableThemes,
                                    true,
                                    TViewKind::Page,
                                    true};
inline const TBrowserSettings GameFrame{false,           L"N", uiEnablesFormsAutoComplete | uiEnableThemes, true,
                                        TViewKind::Game, true};
inline const TBrowserSettings Announcement{true, L"N", Login.UserInterfaceOptions, true, TViewKind::Page, false};
} // namespace BrowserSettings

// The decision of one navigation; the handler answers it now or keeps it
// to answer later (see NavigationDecision.h).
using TNavigation = std::shared_ptr<TNavigationDecision>;

struct TBrowserEvents {
    // Each navigation of the page or of its frames, and each request of the
    // page's for a new window, before it happens.
    std::function<void(const TNavigation& navigation)> BeforeNavigate2;
    std::function<void(const std::wstring& url)> NavigateComplete2;
    std::function<void(const std::wstring& url, int statusCode)> NavigateError;
    std::function<void(const std::wstring& url)> DocumentComplete;
    std::function<void(const std::wstring& title)> TitleChange;
};

// What the right button did over a page, as the browser's engine saw it.
enum class TPageButton {
    Down,        // pressed
    DoubleClick, // pressed again, close in time and place: the second press of a double click
    Move,        // the pointer moved (whatever the buttons)
    Up,          // released
};

struct TPagePointerEvent {
    TPageButton What = TPageButton::Move;
    TPoint At;            // in the page's CSS pixels, from the top-left corner of the page's view
    bool OverPage = true; // false: released away from the page's view
};

// Answers true when it took the event; the engine then never sees it.
using TPagePointerHandler = std::function<bool(const TPagePointerEvent& event)>;

class IBrowser {
public:
    virtual ~IBrowser() = default;

    // The handlers; a window may replace one (the game window takes the
    // frame browser's BeforeNavigate2).
    virtual TBrowserEvents& Events() = 0;

    virtual void Navigate(const std::wstring& url) = 0; // returns at once
    virtual void Refresh() = 0;
    virtual void Stop() = 0; // never throws
    // Deletes every entry of the user's browser cache, cookies and history
    // included. Returns at once and never serves the event loop meanwhile;
    // done runs later on the GUI thread, once the data is gone (never inside
    // this call). A browser destroyed first may drop done unrun, or the
    // backend may still run it then: done checks that what it uses lives.
    virtual void ClearCache(std::function<void()> done) = 0;

    virtual bool Busy() const = 0;
    virtual std::wstring LocationName() const = 0;
    virtual std::wstring LocationURL() const = 0;

    // Client rectangle in the parent window.
    virtual void SetBounds(const TRect& bounds) = 0;
    virtual TNativeHandle Handle() const = 0;

    // Input over the page. While a handler is set, the browser reports the
    // right button's presses and releases over its page, a release away from
    // the page after a press over it, and every pointer move over the page;
    // what the handler takes the engine never sees. Keys are the backend's
    // own business: every key reaches the page, the blocked Ctrl shortcuts
    // (DisableCtrlShortcuts) excepted.
    virtual void SetPointerHandler(TPagePointerHandler handler) = 0;
    // Calls a global function of the page's script with a point in the page's
    // CSS pixels. Returns false when the call could not be made (no document,
    // no such function, a script error). Never throws.
    virtual bool CallScriptFunction(const std::wstring& name, std::int32_t x, std::int32_t y) = 0;
};

class IBrowserFactory {
public:
    virtual ~IBrowserFactory() = default;
    // A browser inside parent at the given client rectangle. When no engine is
    // available the backend still returns a browser that shows a clear message
    // in place of the page.
    virtual std::unique_ptr<IBrowser> NewBrowser(IWindow& parent, const TRect& bounds,
                                                 const TBrowserSettings& settings) = 0;
    // Starts the engine's helper processes ahead of the first browser, and
    // looks up firstPageUrl's host, so that the first page loads sooner. The
    // start-up calls it once, before any window; an engine without helper
    // processes has nothing to do.
    virtual void Prewarm(const std::wstring& firstPageUrl) { (void)firstPageUrl; }
};
