// The rules every browser of the launcher follows, whichever engine: which
// addresses leave for the user's browser, what becomes of a new-window
// request, how often a page whose engine died is reloaded, and the failure page.
#include <gtest/gtest.h>

#include <chrono>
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
        events.BeforeNavigate2 = [&](const std::wstring& url, bool& cancel) {
            decided.push_back(url);
            cancel = url == game || url.rfind(L"client://loadgame|", 0) == 0;
        };
        const TNewWindowOutcome outcome =
            DecideNewWindow(events, c.Url, [&](const std::wstring& url) { outside.push_back(url); });
        EXPECT_EQ(outcome, c.Outcome) << ToUtf8(c.Url);
        EXPECT_EQ(decided, std::vector<std::wstring>{c.Url}) << "every request reaches the window's decision";
        EXPECT_EQ(outside.size(), c.Outcome == TNewWindowOutcome::OpenedOutside ? 1u : 0u) << ToUtf8(c.Url);
    }
}

TEST(BrowserRules, NewWindowRequestWithoutADecisionStillOpensOnlyWebAddresses)
{
    std::vector<std::wstring> outside;
    const auto open = [&](const std::wstring& url) { outside.push_back(url); };
    EXPECT_EQ(DecideNewWindow({}, L"http://www.zenqo.test/", open), TNewWindowOutcome::OpenedOutside);
    EXPECT_EQ(DecideNewWindow({}, L"ms-settings:", open), TNewWindowOutcome::Dropped);
    EXPECT_EQ(outside, std::vector<std::wstring>{L"http://www.zenqo.test/"});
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
    EXPECT_NE(page.find(L"href=\"http://s12.vk.zenqo.test/game.php?a=1&amp;b=&lt;x&gt;&#39;\""),
              std::wstring::npos)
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
