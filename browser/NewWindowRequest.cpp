#include "browser/NewWindowRequest.h"

#include "browser/WebAddress.h"

TNewWindowOutcome DecideNewWindow(const TBrowserEvents& events, const std::wstring& url,
                                  const std::function<void(const std::wstring&)>& openOutside)
{
    bool cancel = false;
    if (events.BeforeNavigate2) {
        // A copy: the handler may replace the browser's handlers while it runs.
        const auto decide = events.BeforeNavigate2;
        decide(url, cancel);
    }
    if (cancel)
        return TNewWindowOutcome::TakenByWindow;
    if (!IsWebAddress(url))
        return TNewWindowOutcome::Dropped;
    if (openOutside)
        openOutside(url);
    return TNewWindowOutcome::OpenedOutside;
}
