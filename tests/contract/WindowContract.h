// The rules every window implementation keeps, the test fakes included: one
// typed suite, instantiated once per implementation with a driver that makes
// its windows and lets their events come (see the *WindowContract* tests).
//
// A driver type provides:
//   bool Available();                        // false: the tests skip (no display)
//   std::unique_ptr<IWindow> NewWindow(const TWindowParams&, IWindowEvents&);
//   void PumpFor(std::chrono::milliseconds); // serves the window's events meanwhile
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/IWindow.h"
#include "fakes/WindowWordNames.h"

// Writes one line per event the window raises.
class TContractEvents : public IWindowEvents {
public:
    // Every event is appended here as one line, in the order the window raises it, and each test
    // compares the whole list; a test may also push its own marker line (such as "returned") to
    // show where its call returned among the events.
    std::vector<std::string> Log;
    // Set by NewWindow once the driver has returned the window, so that OnTimer can kill the timer
    // that is expiring.
    IWindow* Window = nullptr;
    // One counter shared by all timer ids; with the default of 3, timer 77 in the posting test
    // logs exactly three expiries, and the close test raises it to 100 so that no timer kills
    // itself there.
    int TicksBeforeKill = 3; // a timer kills itself on this expiry

    void OnShow() override { Log.push_back("show"); }
    void OnClose() override { Log.push_back("close"); }
    void OnMove() override { Log.push_back("move"); }
    void OnResize() override { Log.push_back("resize"); }
    // Decrements before comparing, so with a count of 3 the third expiry reaches zero and kills
    // its own timer from inside its handler; the contract expects no fourth entry after that.
    void OnTimer(std::uintptr_t id) override
    {
        Log.push_back("timer " + std::to_string(id));
        if (--TicksBeforeKill == 0) {
            Window->KillTimer(id);
        }
    }
    void OnPostedRequest(TWindowRequest request) override { Log.push_back("posted " + RequestName(request)); }
    // A fixed answer: maximised, the window must take exactly this size at this place, which the
    // maximise test checks as TRect::FromSize(10, 20, 800, 500).
    void OnGetMinMaxInfo(TMinMaxInfo& info) override
    {
        info.MaxSize = {800, 500};
        info.MaxPosition = {10, 20};
    }
};

template <typename TDriver>
class WindowContract : public testing::Test {
protected:
    void SetUp() override
    {
        if (!Driver.Available()) {
            GTEST_SKIP() << "no display for this implementation";
        }
    }

    // Only the bounds vary between tests; the events object is wired to the new window before it
    // is returned, so a timer can already reach it.
    std::unique_ptr<IWindow> NewWindow(const TRect& bounds)
    {
        TWindowParams params;
        params.ClassName = L"TContractForm";
        params.Caption = L"测试";
        params.Bounds = bounds;
        params.Color = 0x95834E;
        auto window = Driver.NewWindow(params, Events);
        Events.Window = window.get();
        return window;
    }

    TDriver Driver;
    TContractEvents Events;
};

TYPED_TEST_SUITE_P(WindowContract);

TYPED_TEST_P(WindowContract, FrameworkShowRunsTheHandlerOnlyWhenTheFlagWasFalse)
{
    auto window = this->NewWindow(TRect::FromSize(40, 40, 300, 200));
    EXPECT_FALSE(window->Visible());
    EXPECT_FALSE(window->NativeVisible());

    window->Show();
    window->Show(); // flag already set: no second handler run
    EXPECT_TRUE(window->Visible());
    EXPECT_TRUE(window->NativeVisible());
    window->RawShow(TRawShow::Hide); // native only: the flag stays
    EXPECT_TRUE(window->Visible());
    EXPECT_FALSE(window->NativeVisible());
    // Hide clears the framework flag; the RawShow after it makes the window visible on screen
    // while the flag stays false.
    window->Hide();
    window->RawShow(TRawShow::ShowNoActivate); // visible without the framework
    EXPECT_FALSE(window->Visible());
    EXPECT_TRUE(window->NativeVisible());
    window->Show(); // flag false again: the handler runs
    // Two entries: the first Show and the last; the repeated Show and both RawShow calls run no
    // handler.
    EXPECT_EQ(this->Events.Log, (std::vector<std::string>{"show", "show"}));
}

TYPED_TEST_P(WindowContract, PostedMessagesWaitForTheCallerAndTimersRepeatUntilKilledFromTheirOwnExpiry)
{
    using namespace std::chrono_literals;
    auto window = this->NewWindow(TRect::FromSize(40, 40, 200, 100));
    // A 10 ms timer gets far more than three chances in the 250 ms of pumping, so exactly three
    // entries prove it stopped once it killed itself.
    window->SetTimer(77, 10);
    window->PostRequest(TWindowRequest::ReloadGame);
    // Pushed after PostRequest has returned, so "returned" coming first in the expected log shows
    // the request ran only while the events were pumped.
    this->Events.Log.push_back("returned");
    this->Driver.PumpFor(250ms);
    EXPECT_EQ(this->Events.Log,
              (std::vector<std::string>{"returned", "posted ReloadGame", "timer 77", "timer 77", "timer 77"}));
}

TYPED_TEST_P(WindowContract, CloseRunsTheHandlerAndNothingReachesTheLogicAfterIt)
{
    using namespace std::chrono_literals;
    auto window = this->NewWindow(TRect::FromSize(40, 40, 200, 100));
    // High enough that the timer never kills itself: any expiry reaching the log after Close would
    // show up.
    this->Events.TicksBeforeKill = 100;
    window->SetTimer(5, 10);
    window->Close();
    // Calls on a closed window are harmless and raise nothing.
    window->Close();
    window->PostRequest(TWindowRequest::ReloadGame);
    window->Show();
    window->SetBounds(TRect::FromSize(0, 0, 10, 10));
    window->SetTimer(6, 10);
    this->Driver.PumpFor(100ms);
    // Only the close: timers 5 and 6, the post, the Show and the SetBounds after Close raised
    // nothing.
    EXPECT_EQ(this->Events.Log, (std::vector<std::string>{"close"}));
    EXPECT_FALSE(window->NativeVisible());
}

TYPED_TEST_P(WindowContract, MaximisedGeometryComesFromTheMinMaxAnswerAndNormalGoesBack)
{
    using namespace std::chrono_literals;
    const TRect normal = TRect::FromSize(100, 60, 320, 240);
    auto window = this->NewWindow(normal);
    window->Show();
    window->SetState(TWindowState::Maximized);
    EXPECT_EQ(window->State(), TWindowState::Maximized);
    // Checked before any pumping: SetState alone must already place the window at the min-max
    // answer's 10,20 with size 800x500.
    EXPECT_EQ(window->Bounds(), TRect::FromSize(10, 20, 800, 500));
    this->Driver.PumpFor(150ms);
    EXPECT_EQ(window->Bounds(), TRect::FromSize(10, 20, 800, 500)) << "the display kept the placement";
    window->SetState(TWindowState::Normal);
    EXPECT_EQ(window->State(), TWindowState::Normal);
    EXPECT_EQ(window->Bounds(), normal);
    // The client point (5, 6) plus the normal bounds' corner (100, 60) gives (105, 66), so the
    // client area starts at the window's top-left corner.
    EXPECT_EQ(window->ClientToScreen({5, 6}), (TPoint{105, 66}));
}

TYPED_TEST_P(WindowContract, AMoveAndASizeChangeAreEachReportedAndTheSamePlaceIsNot)
{
    using namespace std::chrono_literals;
    auto window = this->NewWindow(TRect::FromSize(40, 30, 200, 100));
    struct TStep {
        TRect Bounds;
        std::vector<std::string> Reported;
    };
    // The first step repeats the bounds the window was made with and must report nothing; the
    // second moves the window only ("move"); the third changes only its size ("resize").
    const TStep steps[] = {
        {TRect::FromSize(40, 30, 200, 100), {}},
        {TRect::FromSize(70, 50, 200, 100), {"move"}},
        {TRect::FromSize(70, 50, 260, 140), {"resize"}},
    };
    for (const TStep& step : steps) {
        this->Events.Log.clear();
        window->SetBounds(step.Bounds);
        // Pumping lets reports that come asynchronously arrive before the log is checked.
        this->Driver.PumpFor(50ms);
        EXPECT_EQ(this->Events.Log, step.Reported) << step.Bounds.Left << "," << step.Bounds.Top;
        EXPECT_EQ(window->Bounds(), step.Bounds);
    }
}

REGISTER_TYPED_TEST_SUITE_P(WindowContract, FrameworkShowRunsTheHandlerOnlyWhenTheFlagWasFalse,
                            PostedMessagesWaitForTheCallerAndTimersRepeatUntilKilledFromTheirOwnExpiry,
                            CloseRunsTheHandlerAndNothingReachesTheLogicAfterIt,
                            MaximisedGeometryComesFromTheMinMaxAnswerAndNormalGoesBack,
                            AMoveAndASizeChangeAreEachReportedAndTheSamePlaceIsNot);
