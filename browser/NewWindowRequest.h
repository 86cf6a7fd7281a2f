// What becomes of a page's request for a new window (a target=_blank link,
// window.open, a form aimed at a new window). The browser never opens a
// window of its own for it and never changes the page it shows.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "browser/IBrowser.h"

struct TNewWindowRequest {
    std::wstring Url;
    // A click or a key of the user's started it (the engine's own word on it:
    // a user gesture, a user-initiated new window).
    bool UserStarted = false;
};

enum class TNewWindowOutcome {
    TakenByWindow,  // the window's navigation decision took the address (the game, a reload)
    OpenedOutside,  // an http/https address the user asked for, handed to the user's browser
    Dropped,        // not a web address: empty, about:blank, file:, javascript:, other programs' schemes
    NotUserStarted, // a web address no click or key of the user's asked for
    OverLimit,      // the user's browser has had its share of addresses this minute
    Waiting,        // the window keeps the decision to answer later; the rest follows its answer
};

// Decides the new-window requests of every browser of the process, so that
// all the pages together hand at most a few addresses a minute to the
// user's browser.
class TNewWindowGate {
public:
    using TClock = std::chrono::steady_clock;
    static constexpr int OpensPerWindow = 4;
    static constexpr std::chrono::seconds Window{60};

    // openOutside hands a web address to the user's browser; now reads the
    // time (a test gives its own).
    explicit TNewWindowGate(std::function<void(const std::wstring&)> openOutside,
                            std::function<TClock::time_point()> now = TClock::now);

    // The request goes through the same decision as every navigation
    // (BeforeNavigate2, a decision for a new window with the page's inputs
    // as readInputs gives them), whoever started it: when that cancels it,
    // the window has dealt with it. Otherwise only a web address that the
    // user asked for leaves, within the limit; anything else goes nowhere. A
    // decision answered later is followed then, while this gate lives.
    TNewWindowOutcome Decide(const TBrowserEvents& events, const TNewWindowRequest& request,
                             TNavigationDecision::TReadInputs readInputs = nullptr);

private:
    TNewWindowOutcome Follow(TNavigationAnswer answer, const TNewWindowRequest& request);
    bool TakeOpening();

    std::function<void(const std::wstring&)> FOpenOutside;
    std::function<TClock::time_point()> FNow;
    std::deque<TClock::time_point> FOpened;                // within the last Window
    std::shared_ptr<int> FAlive = std::make_shared<int>(); // a late answer finds the gate through it
};
