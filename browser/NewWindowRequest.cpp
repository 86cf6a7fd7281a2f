/*
 * Sends a page's new-window request through a TNavigationDecision marked NewWindow, then turns its
 * answer into an outcome. Cancel means the window took the address. Otherwise the address must be
 * a web address, started by the user, and within a sliding limit of OpensPerWindow per Window
 * before openOutside gets it. The answer can come during Decide or later; a later answer runs
 * Follow only while the gate's FAlive token still exists.
 */
#include "browser/NewWindowRequest.h"

#include "browser/WebAddress.h"

TNewWindowGate::TNewWindowGate(std::function<void(const std::wstring&)> openOutside,
                               std::function<TClock::time_point()> now)
    : FOpenOutside(std::move(openOutside)), FNow(std::move(now))
{}

TNewWindowOutcome TNewWindowGate::Decide(const TBrowserEvents& events, const TNewWindowRequest& request,
                                         TNavigationDecision::TReadInputs readInputs)
{
    // Shared with the take callback, so an answer given inside the handler or at the reset below
    // shows here; it stays empty while the window keeps the decision.
    auto outcome = std::make_shared<std::optional<TNewWindowOutcome>>();
    auto navigation = std::make_shared<TNavigationDecision>(
        request.Url, TNavigationTarget::NewWindow, std::move(readInputs),
        [this, alive = std::weak_ptr<int>(FAlive), request, outcome](TNavigationAnswer answer) {
            // Through a weak pointer to FAlive: once the gate is destroyed, a late answer does
            // nothing and never touches it.
            if (!alive.expired())
                *outcome = Follow(answer, request);
        });
    if (events.BeforeNavigate2) {
        // A copy: the handler may replace the browser's handlers while it runs.
        const auto decide = events.BeforeNavigate2;
        decide(navigation);
    }
    // Unless the window kept it, it goes ahead now.
    navigation.reset();
    return outcome->value_or(TNewWindowOutcome::Waiting);
}

TNewWindowOutcome TNewWindowGate::Follow(TNavigationAnswer answer, const TNewWindowRequest& request)
{
    if (answer == TNavigationAnswer::Cancel)
        return TNewWindowOutcome::TakenByWindow;
    if (!IsWebAddress(request.Url))
        return TNewWindowOutcome::Dropped;
    if (!request.UserStarted)
        return TNewWindowOutcome::NotUserStarted;
    // Only a request that passed every other check uses up a slot.
    if (!TakeOpening())
        return TNewWindowOutcome::OverLimit;
    if (FOpenOutside)
        FOpenOutside(request.Url);
    return TNewWindowOutcome::OpenedOutside;
}

bool TNewWindowGate::TakeOpening()
{
    const TClock::time_point now = FNow();
    // Sliding window. With stamps at 0, 10, 20 and 30 s, a request at 60 s drops the 0 s stamp,
    // finds 3 below the limit of 4, and is allowed.
    while (!FOpened.empty() && now - FOpened.front() >= Window)
        FOpened.pop_front();
    if (static_cast<int>(FOpened.size()) >= OpensPerWindow)
        return false;
    FOpened.push_back(now);
    return true;
}
