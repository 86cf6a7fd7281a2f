// Start and stop races of the announcement worker, for ThreadSanitizer: stop
// requests from several threads at any moment of the worker's life, before,
// while and after it fetches, shows and ends, and callers letting go early.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <mutex>
#include <thread>
#include <vector>

#include "announce/uPopupManager.h"
#include "fakes/FakeProfile.h"
#include "fakes/FakeScreen.h"
#include "fakes/FakeServices.h"
#include "fakes/ThreadedUiDispatcher.h"
#include "platform/gtk/XmlParserLibxml.h"

namespace {

using namespace std::chrono_literals;

std::optional<std::vector<std::uint8_t>> FeedBytes()
{
    const std::string feed = "<n><list><i><url>http://a/1</url><id>1</id></i></list></n>";
    return std::vector<std::uint8_t>(feed.begin(), feed.end());
}

class TCountingPopup final : public IPopupWindow {
public:
    explicit TCountingPopup(int& live) : FLive(live) { ++FLive; }
    ~TCountingPopup() override { --FLive; }
    void InitPopupParam(const std::wstring&, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}

private:
    int& FLive; // GUI thread only
};

TEST(PopupManagerRaces, StopRequestsAtAnyMomentLeaveNoWindowAndNoWorker)
{
    TThreadedUiDispatcher gui;
    TLibxmlParser xml;
    TFakeClock clock;
    TFakeProfile profile; // only read by the workers here
    TFakeScreen screen;
    int live = 0;
    std::atomic<int> fetches{0};

    constexpr int Rounds = 60;
    std::vector<std::weak_ptr<TPopupManager>> workers;
    for (int round = 0; round < Rounds; ++round) {
        TPopupManagerParams params;
        params.Xml = &xml;
        params.Clock = &clock;
        params.Profile = &profile;
        params.Dispatcher = &gui;
        params.Screen = &screen;
        params.Enabled = round % 7 != 0;
        params.Schedule = {std::chrono::milliseconds(round % 3), std::chrono::milliseconds(round % 2)};
        params.FetchFeed = [&](const std::wstring&, const std::function<bool()>&) {
            ++fetches;
            return FeedBytes();
        };
        params.NewPopupWindow = [&live] { return std::make_unique<TCountingPopup>(live); };
        auto manager = TPopupManager::Create(std::move(params), L"/data/lander.ini");
        workers.push_back(manager);

        // Stop requests from the GUI thread and from two others, some before
        // the first wait ends, some while fetching or showing.
        std::this_thread::sleep_for(std::chrono::microseconds(200 * (round % 5)));
        std::thread other([manager] { manager->Terminate(); });
        gui.Post([manager] { manager->Terminate(); });
        std::thread late([manager] {
            std::this_thread::sleep_for(1ms);
            manager->Terminate();
        });
        if (round % 2 == 0) {
            ASSERT_TRUE(manager->WaitForEnd(10s));
        }
        other.join();
        late.join();
        // Odd rounds let go while the worker may still run.
    }
    for (auto& weak : workers) {
        if (auto manager = weak.lock()) {
            manager->Terminate();
            ASSERT_TRUE(manager->WaitForEnd(10s));
            manager->Terminate(); // after the end: harmless
        }
    }
    int liveAtEnd = -1;
    gui.Synchronize([&] { liveAtEnd = live; });
    EXPECT_EQ(liveAtEnd, 0);
    // Every worker goes once its thread has ended.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    for (auto& weak : workers)
        while (!weak.expired() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
    for (auto& weak : workers)
        EXPECT_TRUE(weak.expired());
}

TEST(PopupManagerRaces, WaitForEndOnTheGuiThreadLetsTheLastStepsRun)
{
    TThreadedUiDispatcher gui;
    TLibxmlParser xml;
    TFakeClock clock;
    TFakeProfile profile;
    TFakeScreen screen;
    int live = 0;
    TPopupManagerParams params;
    params.Xml = &xml;
    params.Clock = &clock;
    params.Profile = &profile;
    params.Dispatcher = &gui;
    params.Screen = &screen;
    params.Enabled = true;
    params.Schedule = {0ms, 0ms};
    params.FetchFeed = [](const std::wstring&, const std::function<bool()>&) { return FeedBytes(); };
    params.NewPopupWindow = [&live] { return std::make_unique<TCountingPopup>(live); };
    auto manager = TPopupManager::Create(std::move(params), L"/data/lander.ini");
    std::this_thread::sleep_for(5ms);
    bool ended = false;
    // The worker is busy handing steps to the GUI thread, which here blocks
    // in the wait: the wait must keep serving them.
    gui.Synchronize([&] {
        manager->Terminate();
        ended = manager->WaitForEnd(10s);
    });
    EXPECT_TRUE(ended);
    int liveAtEnd = -1;
    gui.Synchronize([&] { liveAtEnd = live; });
    EXPECT_EQ(liveAtEnd, 0);
}

} // namespace
