// The hosted browsers alive on the GUI thread. The message loop offers each key
// message aimed at a page to that page's browser first, as an ActiveX container
// does, so that Tab, Delete and the Ctrl shortcuts (copy, paste, select all)
// work in every page.
#pragma once

#include "platform/win32/browser/ControlHeaders.h"

#include <vector>

// A browser as the router sees it.
class IKeyRoutedBrowser {
public:
    // True when window shows (part of) this browser's page.
    virtual bool ShowsPageIn(HWND window) const = 0;
    // Offers the key message to the browser; true when it took it.
    virtual bool TakeKey(const MSG& message) = 0;

protected:
    ~IKeyRoutedBrowser() = default;
};

class TBrowserKeyRouter {
public:
    void Add(IKeyRoutedBrowser& browser);
    void Remove(IKeyRoutedBrowser& browser) noexcept;

    // True when a browser took the key message; the loop then drops it.
    bool PreTranslate(const MSG& message) const;

private:
    std::vector<IKeyRoutedBrowser*> FBrowsers;
};
