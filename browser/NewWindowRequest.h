// What becomes of a page's request for a new window (a target=_blank link,
// window.open, a form aimed at a new window). The browser never opens a
// window of its own for it and never changes the page it shows.
#pragma once

#include <functional>
#include <string>

#include "browser/IBrowser.h"

enum class TNewWindowOutcome {
    TakenByWindow,  // the window's navigation decision took the address (the game, a reload)
    OpenedOutside,  // an http/https address, handed to the user's browser
    Dropped,        // anything else: empty, about:blank, file:, javascript:, other programs' schemes
};

// The request goes through the same decision as every navigation
// (BeforeNavigate2); when that cancels it, the window has dealt with it.
// Otherwise a web address goes to openOutside and anything else is dropped.
TNewWindowOutcome DecideNewWindow(const TBrowserEvents& events, const std::wstring& url,
                                  const std::function<void(const std::wstring&)>& openOutside);
