// The navigation decision as every real engine keeps it: one typed suite,
// instantiated once per backend with a driver that makes its browsers (see
// the *NavigationContract* tests). An engine that can hold a navigation waits
// for the window's answer however late it comes; one that cannot takes the
// answer given before the handler returns. Either way the engine does what
// the decision object says it took.
//
// A driver type provides:
//   bool Available();                          // false: the tests skip (no display)
//   static constexpr bool Waits;               // the engine holds a navigation until it is answered
//   std::unique_ptr<IBrowser> NewBrowser();    // a browser on screen, ready to navigate
//   std::wstring Target();                     // an address whose arrival the browser's events report
//   void PumpFor(std::chrono::milliseconds);   // serves the browser's events meanwhile
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browser/IBrowser.h"

template <typename TDriver>
class NavigationContract : public testing::Test {
protected:
    void SetUp() override
    {
        if (!Driver.Available()) {
            GTEST_SKIP() << "no display for this engine";
        }
    }

    // A browser whose decisions go to Decide, and whose arrivals (a
    // navigation committed, completed or failed: it left the decision) are
    // recorded.
    std::unique_ptr<IBrowser> NewBrowser()
    {
        auto browser = Driver.NewBrowser();
        TBrowserEvents& events = browser->Events();
        events.BeforeNavigate2 = [this](const TNavigation& navigation) {
            Decided.push_back(navigation->Url());
            if (Decide) {
                Decide(navigation);
            }
        };
        events.NavigateComplete2 = [this](const std::wstring& url) { Arrivals.push_back(url); };
        events.DocumentComplete = [this](const std::wstring& url) { Arrivals.push_back(url); };
        events.NavigateError = [this](const std::wstring& url, int) { Arrivals.push_back(url); };
        return browser;
    }

    // Pumps until the target arrives or the time passes; true when it arrived.
    bool Arrives(const std::wstring& target, std::chrono::milliseconds within)
    {
        using namespace std::chrono_literals;
        const auto arrived = [&] { return std::find(Arrivals.begin(), Arrivals.end(), target) != Arrivals.end(); };
        for (auto waited = 0ms; !arrived() && waited < within; waited += 50ms) {
            Driver.PumpFor(50ms);
        }
        return arrived();
    }

    // Pumps until the browser has raised its decision (an engine may first
    // start the page's process); true when it did.
    bool Decides(std::chrono::milliseconds within)
    {
        using namespace std::chrono_literals;
        for (auto waited = 0ms; Decided.empty() && waited < within; waited += 50ms) {
            Driver.PumpFor(50ms);
        }
        return !Decided.empty();
    }

    // A navigation that goes ahead is given long (the machine may be busy);
    // one that must not is watched for a while.
    static constexpr std::chrono::milliseconds GoesAhead{30000};
    static constexpr std::chrono::milliseconds StaysAway{1500};

    TDriver Driver;
    std::function<void(const TNavigation&)> Decide;
    std::vector<std::wstring> Decided;
    std::vector<std::wstring> Arrivals;
};

TYPED_TEST_SUITE_P(NavigationContract);

TYPED_TEST_P(NavigationContract, ACancelledNavigationNeverArrives)
{
    TNavigation seen; // before the browser, whose handler writes it
    auto browser = this->NewBrowser();
    const std::wstring target = this->Driver.Target();
    this->Decide = [&](const TNavigation& navigation) {
        seen = navigation;
        EXPECT_TRUE(navigation->Cancel());
    };
    browser->Navigate(target);
    ASSERT_TRUE(this->Decides(this->GoesAhead));
    EXPECT_FALSE(this->Arrives(target, this->StaysAway));
    EXPECT_EQ(this->Decided, std::vector<std::wstring>{target});
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->Taken(), TNavigationAnswer::Cancel);
}

TYPED_TEST_P(NavigationContract, ADecisionDroppedUnansweredGoesAhead)
{
    auto browser = this->NewBrowser();
    const std::wstring target = this->Driver.Target();
    this->Decide = [](const TNavigation&) {};
    browser->Navigate(target);
    EXPECT_TRUE(this->Arrives(target, this->GoesAhead));
    EXPECT_EQ(this->Decided, std::vector<std::wstring>{target});
}

// The window keeps the decision and answers once the handler has returned
// and the events have run for a while.
TYPED_TEST_P(NavigationContract, ALateAnswerIsTakenAsTheDecisionSays)
{
    using namespace std::chrono_literals;
    for (const TNavigationAnswer answer : {TNavigationAnswer::Cancel, TNavigationAnswer::Go}) {
        const bool cancel = answer == TNavigationAnswer::Cancel;
        SCOPED_TRACE(cancel ? "cancelled late" : "let go late");
        this->Decided.clear();
        this->Arrivals.clear();
        TNavigation kept; // before the browser, whose handler writes it
        auto browser = this->NewBrowser();
        const std::wstring target = this->Driver.Target();
        this->Decide = [&](const TNavigation& navigation) { kept = navigation; };
        browser->Navigate(target);
        ASSERT_TRUE(this->Decides(this->GoesAhead));
        this->Driver.PumpFor(500ms);
        ASSERT_NE(kept, nullptr) << "the navigation was decided";
        if (TypeParam::Waits) {
            EXPECT_FALSE(kept->Taken().has_value()) << "the engine waits";
            EXPECT_FALSE(this->Arrives(target, 300ms)) << "nothing arrives before the answer";
        } else {
            EXPECT_EQ(kept->Taken(), TNavigationAnswer::Go) << "taken when the handler returned";
        }
        const bool counted = cancel ? kept->Cancel() : kept->Go();
        EXPECT_EQ(counted, TypeParam::Waits);
        ASSERT_TRUE(kept->Taken().has_value());
        const bool goes = *kept->Taken() == TNavigationAnswer::Go;
        EXPECT_EQ(goes, !cancel || !TypeParam::Waits);
        EXPECT_EQ(this->Arrives(target, goes ? this->GoesAhead : this->StaysAway), goes);
        kept.reset();
        browser.reset();
    }
}

REGISTER_TYPED_TEST_SUITE_P(NavigationContract, ACancelledNavigationNeverArrives, ADecisionDroppedUnansweredGoesAhead,
                            ALateAnswerIsTakenAsTheDecisionSays);
