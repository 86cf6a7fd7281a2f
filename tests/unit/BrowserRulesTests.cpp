// The rules every browser of the launcher follows, whichever engine: which
// addresses leave for the user's browser, what becomes of a new-window
// request, how often a page whose engine died is reloaded, and the failure page.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "browser/NewWindowRequest.h"
#include "browser/RestartLimit.h"
#include "browser/StatusPages.h"
#include "browser/WebAddress.h"
#include "common/TextUtf8.h"

namespace {

TEST(BrowserRules, OnlyWebAddressesLeaveForTheUsersBrowser)
{
    const struct {
        const wchar_t* Url;
        bool Web;
    } cases[] = {
        {L"http://pay.zenqo.test/select.php?a=1", true},
        {L"HTTPS://bbs.zenqo.test/", true},
        {L"file:///etc/passwd", false},
        {L"javascript:alert(1)", false},
        {L"about:blank", false},
        {L"", false},
        {L"client://loadgame|http://s12.vk.zenqo.test/", false},
        {L"mailto:a@b", false},
        {L"http://a/\" --flag", false},
        {L"http://a/\r\nb", false},
        {L" http://a/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsWebAddress(c.Url), c.Web) << ToUtf8(c.Url);
}

// A new-window request goes through the window's navigation decision; what
// that does not take leaves as a web address or not at all.
TEST(BrowserRules, NewWindowRequestsNeverChangeThePageOnScreen)
{
    const std::wstring game = L"http://vk.zenqo.test/entergame_pc.php?server=12";
    const struct {
        std::wstring Url;
        TNewWindowOutcome Outcome;
    } cases[] = {
        {game, TNewWindowOutcome::TakenByWindow},
        {L"client://loadgame|http://s12.vk.zenqo.test/game.php", TNewWindowOutcome::TakenByWindow},
        {L"http://pay.zenqo.test/index.php", TNewWindowOutcome::OpenedOutside},
        {L"https://www.zenqo.test/", TNewWindowOutcome::OpenedOutside},
        {L"", TNewWindowOutcome::Dropped},
        {L"about:blank", TNewWindowOutcome::Dropped},
        {L"file:///home/player/.ssh/id_rsa", TNewWindowOutcome::Dropped},
        {L"javascript:void(0)", TNewWindowOutcome::Dropped},
    };
    for (const auto& c : cases) {
        std::vector<std::wstring> decided, outside;
        TBrowserEvents events;
        events.BeforeNavigate2 = [&](const TNavigation& navigation) {
            const std::wstring& url = navigation->Url();
            decided.push_back(url);
            if (url == game || url.rfind(L"client://loadgame|", 0) == 0)
                navigation->Cancel();
        };
        TNewWindowGate gate([&](const std::wstring& url) { outside.push_back(url); });
        const TNewWindowOutcome outcome = gate.Decide(events, {c.Url, true});
        EXPECT_EQ(outcome, c.Outcome) << ToUtf8(c.Url);
        EXPECT_EQ(decided, std::vector<std::wstring>{c.Url}) << "every request reaches the window's decision";
        EXPECT_EQ(outside.size(), c.Outcome == TNewWindowOutcome::OpenedOutside ? 1u : 0u) << ToUtf8(c.Url);
    }
}

TEST(BrowserRules, NewWindowRequestWithoutADecisionStillOpensOnlyWebAddresses)
{
    std::vector<std::wstring> outside;
    TNewWindowGate gate([&](const std::wstring& url) { outside.push_back(url); });
    EXPECT_EQ(gate.Decide({}, {L"http://www.zenqo.test/", true}), TNewWindowOutcome::OpenedOutside);
    EXPECT_EQ(gate.Decide({}, {L"ms-settings:", true}), TNewWindowOutcome::Dropped);
    EXPECT_EQ(outside, std::vector<std::wstring>{L"http://www.zenqo.test/"});
}

// Whoever started it, the window's decision sees the request (the platform's
// own page may open the game address from a script); only what the user
// started leaves for the user's browser.
TEST(BrowserRules, OnlyARequestTheUserStartedLeavesForTheUsersBrowser)
{
    const std::wstring game = L"http://vk.zenqo.test/entergame_pc.php?server=12";
    const std::wstring pay = L"http://pay.zenqo.test/index.php?step=3";
    const std::wstring admin = L"http://127.0.0.1:8080/admin/reset";
    const std::wstring file = L"file:///etc/passwd";
    const struct {
        std::wstring Url;
        bool UserStarted;
        TNewWindowOutcome Outcome;
    } cases[] = {
        {game, true, TNewWindowOutcome::TakenByWindow},    {game, false, TNewWindowOutcome::TakenByWindow},
        {pay, true, TNewWindowOutcome::OpenedOutside},     {pay, false, TNewWindowOutcome::NotUserStarted},
        {admin, false, TNewWindowOutcome::NotUserStarted}, {file, true, TNewWindowOutcome::Dropped},
        {file, false, TNewWindowOutcome::Dropped},         {L"mailto:a@b.test", false, TNewWindowOutcome::Dropped},
    };
    for (const auto& c : cases) {
        std::vector<std::wstring> decided, outside;
        TBrowserEvents events;
        events.BeforeNavigate2 = [&](const TNavigation& navigation) {
            decided.push_back(navigation->Url());
            if (navigation->Url() == game)
                navigation->Cancel();
        };
        TNewWindowGate gate([&](const std::wstring& url) { outside.push_back(url); });
        EXPECT_EQ(gate.Decide(events, {c.Url, c.UserStarted}), c.Outcome)
            << ToUtf8(c.Url) << (c.UserStarted ? " clicked" : " by itself");
        EXPECT_EQ(decided, std::vector<std::wstring>{c.Url});
        EXPECT_EQ(outside, c.Outcome == TNewWindowOutcome::OpenedOutside ? std::vector<std::wstring>{c.Url}
                                                                         : std::vector<std::wstring>{})
            << ToUtf8(c.Url) << (c.UserStarted ? " clicked" : " by itself");
    }
}

// At most four addresses in any minute reach the user's browser, from all the
// pages together; what the window takes and what goes nowhere use none of them.
TEST(BrowserRules, TheUsersBrowserGetsAtMostFourAddressesAMinute)
{
    using namespace std::chrono_literals;
    TNewWindowGate::TClock::time_point now{};
    std::vector<std::wstring> outside;
    TNewWindowGate gate([&](const std::wstring& url) { outside.push_back(url); }, [&] { return now; });
    TBrowserEvents events;
    events.BeforeNavigate2 = [](const TNavigation& navigation) {
        if (navigation->Url().find(L"entergame") != std::wstring::npos)
            navigation->Cancel();
    };
    const auto open = [&](const std::wstring& url) { return gate.Decide(events, {url, true}); };

    const struct {
        std::chrono::milliseconds At;
        std::wstring Url;
        TNewWindowOutcome Outcome;
    } steps[] = {
        {0s, L"http://pay.zenqo.test/1", TNewWindowOutcome::OpenedOutside},
        {1s, L"http://pay.zenqo.test/2", TNewWindowOutcome::OpenedOutside},
        {2s, L"http://vk.zenqo.test/entergame_pc.php?server=1", TNewWindowOutcome::TakenByWindow},
        {2s, L"file:///etc/passwd", TNewWindowOutcome::Dropped},
        {10s, L"http://pay.zenqo.test/3", TNewWindowOutcome::OpenedOutside},
        {20s, L"http://pay.zenqo.test/4", TNewWindowOutcome::OpenedOutside},
        {21s, L"http://pay.zenqo.test/5", TNewWindowOutcome::OverLimit},
        {59'999ms, L"http://pay.zenqo.test/6", TNewWindowOutcome::OverLimit},
        {60s, L"http://pay.zenqo.test/7", TNewWindowOutcome::OpenedOutside}, // the first went out a minute ago
        {60s, L"http://pay.zenqo.test/8", TNewWindowOutcome::OverLimit},
        {61s, L"http://pay.zenqo.test/9", TNewWindowOutcome::OpenedOutside},
        {130s, L"http://pay.zenqo.test/10", TNewWindowOutcome::OpenedOutside},
    };
    std::vector<std::wstring> expected;
    for (const auto& s : steps) {
        now = TNewWindowGate::TClock::time_point{} + s.At;
        EXPECT_EQ(open(s.Url), s.Outcome) << ToUtf8(s.Url);
        if (s.Outcome == TNewWindowOutcome::OpenedOutside)
            expected.push_back(s.Url);
    }
    EXPECT_EQ(outside, expected);
}

// The decision every engine hands to the window: the engine hears exactly one
// answer, the window's first, or the fallback when the window drops it or an
// engine that cannot wait closes it; what the window is told of its own
// answer matches what the engine took.
TEST(BrowserRules, ANavigationDecisionGivesTheEngineOneAnswer)
{
    using A = TNavigationAnswer;
    struct TCase {
        const char* What;
        std::function<void(TNavigationDecision&)> Window; // while the decision lives
        bool CloseFirst;                                  // the engine stops waiting before the window acts
        A Fallback;
        std::vector<A> Taken;
        std::vector<bool> Told; // what each of the window's answers returned
    };
    std::vector<bool> told;
    const auto go = [&](TNavigationDecision& d) { told.push_back(d.Go()); };
    const auto cancel = [&](TNavigationDecision& d) { told.push_back(d.Cancel()); };
    const auto none = [](TNavigationDecision&) {};
    const auto cancelGoCancel = [&](TNavigationDecision& d) {
        cancel(d);
        go(d);
        cancel(d);
    };
    // clang-format off
    const TCase cases[] = {
        {"cancelled",                                 cancel,         false, A::Go,     {A::Cancel}, {true}},
        {"let go",                                    go,             false, A::Go,     {A::Go},     {true}},
        {"dropped unanswered",                        none,           false, A::Go,     {A::Go},     {}},
        {"dropped unanswered, the engine's default cancel", none,     false, A::Cancel, {A::Cancel}, {}},
        {"the first answer counts",                   cancelGoCancel, false, A::Go,     {A::Cancel}, {true, false, false}},
        {"answered after the engine stopped waiting", cancel,         true,  A::Go,     {A::Go},     {false}},
    };
    // clang-format on
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        told.clear();
        std::vector<A> taken;
        {
            TNavigationDecision decision(
                L"http://vk.zenqo.test/", TNavigationTarget::TopFrame, nullptr,
                [&](A answer) { taken.push_back(answer); }, c.Fallback);
            EXPECT_FALSE(decision.Taken().has_value());
            if (c.CloseFirst) {
                EXPECT_EQ(decision.Close(), c.Fallback);
            }
            c.Window(decision);
            const bool answered = c.CloseFirst || !c.Told.empty();
            EXPECT_EQ(decision.Taken(), answered ? std::optional<A>(c.Taken.front()) : std::nullopt);
        }
        EXPECT_EQ(taken, c.Taken);
        EXPECT_EQ(told, c.Told);
    }
}

// The page is read once, when the window first asks, and never after an
// engine that cannot wait has closed the decision (the page has moved on).
TEST(BrowserRules, ANavigationDecisionReadsThePageOnceWhileItIsOpen)
{
    int reads = 0;
    const auto read = [&] {
        ++reads;
        return TPageInputs{{{L"text", L"username", L"alice"}}, true};
    };
    TNavigationDecision open(L"http://a/", TNavigationTarget::InnerFrame, read, nullptr);
    EXPECT_EQ(reads, 0) << "nobody asked";
    EXPECT_EQ(open.Inputs().Inputs, (std::vector<THtmlInputElement>{{L"text", L"username", L"alice"}}));
    EXPECT_TRUE(open.Inputs().Answered);
    open.Close();
    EXPECT_EQ(open.Inputs().Inputs.size(), 1u) << "what was read stays";
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(open.Target(), TNavigationTarget::InnerFrame);

    TNavigationDecision closed(L"http://a/", TNavigationTarget::TopFrame, read, nullptr);
    closed.Close();
    EXPECT_FALSE(closed.Inputs().Answered);
    EXPECT_TRUE(closed.Inputs().Inputs.empty());
    EXPECT_EQ(reads, 1);

    TNavigationDecision nothingShown(L"http://a/", TNavigationTarget::TopFrame, nullptr, nullptr);
    EXPECT_TRUE(nothingShown.Inputs().Answered);
    EXPECT_TRUE(nothingShown.Inputs().Inputs.empty());
}

// A window may keep a new-window request's decision and answer it later: the
// request's fate follows that answer, as it would have at once, and an
// answer that comes after the gate has gone reaches nothing.
TEST(BrowserRules, ANewWindowRequestAnsweredLaterFollowsTheAnswer)
{
    const std::wstring pay = L"http://pay.zenqo.test/index.php";
    const struct {
        bool Cancel;
        bool UserStarted;
        std::vector<std::wstring> Outside;
    } cases[] = {
        {true, true, {}},
        {false, true, {pay}},
        {false, false, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::wstring> outside;
        TNavigation kept;
        TBrowserEvents events;
        events.BeforeNavigate2 = [&](const TNavigation& navigation) { kept = navigation; };
        TNewWindowGate gate([&](const std::wstring& url) { outside.push_back(url); });
        EXPECT_EQ(gate.Decide(events, {pay, c.UserStarted}), TNewWindowOutcome::Waiting);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->Target(), TNavigationTarget::NewWindow);
        EXPECT_TRUE(outside.empty()) << "nothing leaves before the answer";
        EXPECT_TRUE(c.Cancel ? kept->Cancel() : kept->Go());
        EXPECT_EQ(outside, c.Outside);
    }

    std::vector<std::wstring> outside;
    TNavigation kept;
    TBrowserEvents events;
    events.BeforeNavigate2 = [&](const TNavigation& navigation) { kept = navigation; };
    {
        TNewWindowGate gate([&](const std::wstring& url) { outside.push_back(url); });
        EXPECT_EQ(gate.Decide(events, {pay, true}), TNewWindowOutcome::Waiting);
    }
    kept.reset();
    EXPECT_TRUE(outside.empty()) << "the gate had gone";
}

// The page's inputs the new-window decision carries are the ones the engine
// read for it.
TEST(BrowserRules, ANewWindowRequestCarriesThePagesInputs)
{
    TPageInputs seen;
    TBrowserEvents events;
    events.BeforeNavigate2 = [&](const TNavigation& navigation) { seen = navigation->Inputs(); };
    TNewWindowGate gate(nullptr);
    gate.Decide(events, {L"about:blank", false}, [] { return TPageInputs::Unanswered(); });
    EXPECT_FALSE(seen.Answered);
    gate.Decide(events, {L"about:blank", false}, [] { return TPageInputs{{{L"text", L"username", L"bob"}}, true}; });
    EXPECT_TRUE(seen.Answered);
    EXPECT_EQ(seen.Inputs, (std::vector<THtmlInputElement>{{L"text", L"username", L"bob"}}));
}

TEST(BrowserRules, ThirdEngineDeathWithinAMinuteStopsTheReloading)
{
    using namespace std::chrono_literals;
    const auto t0 = TRestartLimit::TClock::time_point{} + 1000s;
    struct TCase {
        const char* What;
        std::vector<std::chrono::milliseconds> Deaths;
        std::vector<bool> Reload;
    } cases[] = {
        {"three quick deaths", {0ms, 5s, 10s}, {true, true, false}},
        {"spread over more than a minute", {0ms, 40s, 61s, 102s}, {true, true, true, true}},
        {"the third just inside the minute", {0ms, 1s, 59999ms}, {true, true, false}},
        {"a fourth after the stop, still within the minute", {0ms, 1s, 2s, 3s}, {true, true, false, false}},
        {"after a quiet minute it reloads again", {0ms, 1s, 2s, 70s}, {true, true, false, true}},
    };
    for (const TCase& c : cases) {
        TRestartLimit limit;
        std::vector<bool> got;
        for (auto at : c.Deaths)
            got.push_back(limit.RecordDeath(t0 + at));
        EXPECT_EQ(got, c.Reload) << c.What;
    }
}

TEST(BrowserRules, FailurePageRetriesTheAddressAndEscapesIt)
{
    const std::wstring url = L"http://s12.vk.zenqo.test/game.php?a=1&b=<x>'";
    const std::wstring page = FailurePageHtml(url, TPageFailure::LoadFailed);
    EXPECT_NE(page.find(L"重试"), std::wstring::npos);
    EXPECT_NE(page.find(L"页面载入失败"), std::wstring::npos);
    EXPECT_NE(page.find(L"href=\"http://s12.vk.zenqo.test/game.php?a=1&amp;b=&lt;x&gt;&#39;\""), std::wstring::npos)
        << ToUtf8(page);
    EXPECT_EQ(page.find(L"<x>"), std::wstring::npos);
    EXPECT_EQ(page.find(L"<script"), std::wstring::npos) << "the page works without script";

    const std::wstring died = FailurePageHtml(L"http://vk.zenqo.test/", TPageFailure::EngineDied);
    EXPECT_NE(died.find(L"页面多次意外中断"), std::wstring::npos);
    // An address that is not a web address is never made a link.
    const std::wstring other = FailurePageHtml(L"javascript:alert(1)", TPageFailure::LoadFailed);
    EXPECT_EQ(other.find(L"javascript:"), std::wstring::npos);
    EXPECT_NE(other.find(L"重试"), std::wstring::npos);
}

} // namespace
