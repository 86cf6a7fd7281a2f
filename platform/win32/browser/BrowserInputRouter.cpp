/*
 * Keeps the registered browsers in the order they were added and finds, for each offered message,
 * the first browser whose page shows the target window. Key messages go to that browser
 * unconditionally. Right-button messages and pointer moves go only to a browser that reports
 * pointer input. Left-button and wheel messages are never routed, and PreTranslate returns false
 * for them.
 */
#include "platform/win32/browser/BrowserInputRouter.h"

#include <algorithm>

namespace {

bool IsPointerMessage(UINT message)
{
    return message == WM_MOUSEMOVE || message == WM_RBUTTONDOWN || message == WM_RBUTTONUP ||
           message == WM_RBUTTONDBLCLK;
}

} // namespace

void TBrowserInputRouter::Add(IRoutedBrowser& browser)
{
    // Adding a browser twice lists it twice; Remove erases every copy.
    FBrowsers.push_back(&browser);
}

void TBrowserInputRouter::Remove(IRoutedBrowser& browser) noexcept
{
    FBrowsers.erase(std::remove(FBrowsers.begin(), FBrowsers.end(), &browser), FBrowsers.end());
}

bool TBrowserInputRouter::PreTranslate(const MSG& message) const
{
    if (!message.hwnd)
        return false;
    if (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST) {
        // The first matching browser decides, and a later browser showing the same window is never
        // asked.
        for (IRoutedBrowser* browser : FBrowsers)
            if (browser->ShowsPageIn(message.hwnd))
                return browser->TakeKey(message);
        return false;
    }
    if (IsPointerMessage(message.message)) {
        for (IRoutedBrowser* browser : FBrowsers)
            if (browser->ReportsPointer() && browser->ShowsPageIn(message.hwnd))
                return browser->TakePointer(message);
    }
    return false;
}
