// The hosted browsers alive on the GUI thread, and the one route of the input
// over their pages. The message loop offers each key message aimed at a page
// to that page's browser first, as an ActiveX container does, so that Tab,
// Delete and the Ctrl shortcuts (copy, paste, select all) work in every page;
// a key the browser does not take is translated and dispatched as usual. The
// right button's messages and the pointer moves over a page go to a browser
// that reports them (IBrowser::SetPointerHandler); what it takes the control
// never sees.
#pragma once

#include "platform/win32/browser/ControlHeaders.h"

#include <vector>

// A browser as the router sees it.
class IRoutedBrowser {
public:
    // True when window shows (part of) this browser's page.
    virtual bool ShowsPageIn(HWND window) const = 0;
    // Offers the key message to the browser; true when it took it.
    virtual bool TakeKey(const MSG& message) = 0;
    // Whether the browser reports pointer input over its page at all.
    virtual bool ReportsPointer() const = 0;
    // Reports a pointer message over the page; true when it was taken.
    virtual bool TakePointer(const MSG& message) = 0;

protected:
    ~IRoutedBrowser() = default;
};

class TBrowserInputRouter {
public:
    void Add(IRoutedBrowser& browser);
    void Remove(IRoutedBrowser& browser) noexcept;

    // True when a browser took the message; the loop then drops it.
    bool PreTranslate(const MSG& message) const;

private:
    std::vector<IRoutedBrowser*> FBrowsers;
};
