/*
 * Offers each key message that has a target window to the first added browser whose page shows
 * that window, and returns that browser's answer.
 */
#include "platform/win32/browser/BrowserKeyRouter.h"

#include <algorithm>

void TBrowserKeyRouter::Add(IKeyRoutedBrowser& browser)
{
    FBrowsers.push_back(&browser);
}

void TBrowserKeyRouter::Remove(IKeyRoutedBrowser& browser) noexcept
{
    // std::remove erases every occurrence, so a browser added twice is fully removed.
    FBrowsers.erase(std::remove(FBrowsers.begin(), FBrowsers.end(), &browser), FBrowsers.end());
}

bool TBrowserKeyRouter::PreTranslate(const MSG& message) const
{
    if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST || !message.hwnd)
        return false;
    for (IKeyRoutedBrowser* browser : FBrowsers)
        if (browser->ShowsPageIn(message.hwnd))
            return browser->TakeKey(message);
    return false;
}
