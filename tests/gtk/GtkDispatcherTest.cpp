// The GUI dispatcher on the GTK main loop.
#include <atomic>
#include <thread>

#include "GtkTestSupport.h"
#include "platform/IUiDispatcher.h"
#include "platform/IWindow.h"

namespace {

using namespace std::chrono_literals;

class TTicker : public IWindowEvents {
public:
    int Ticks = 0;
    void OnTimer(std::uintptr_t) override { ++Ticks; }
};

TEST(GtkDispatcher, WorkerStepsRunOnTheGuiThreadWhileItPumpsForBlockingWork)
{
    ZV_NEED_DISPLAY();
    IUiDispatcher& dispatcher = *ports->Dispatcher;
    EXPECT_TRUE(dispatcher.IsGuiThread());

    TTicker ticker;
    TWindowParams params;
    params.Bounds = TRect::FromSize(0, 0, 50, 50);
    auto window = ports->Windows->NewWindow(params, ticker);
    window->SetTimer(1, 20);

    bool workerOffGui = true;
    bool stepOnGui = false;
    int posted = 0;
    dispatcher.RunWhilePumping([&] {
        workerOffGui = !dispatcher.IsGuiThread();
        std::this_thread::sleep_for(300ms); // blocking work; the GUI keeps its timers
        dispatcher.Synchronize([&] { stepOnGui = dispatcher.IsGuiThread(); });
        dispatcher.Post([&] { ++posted; });
    });
    EXPECT_TRUE(workerOffGui);
    EXPECT_TRUE(stepOnGui);
    EXPECT_GE(ticker.Ticks, 5) << "timers ran while the GUI thread waited";
    PumpUntil([&] { return posted == 1; }, 1000ms);
    EXPECT_EQ(posted, 1);

    // An error of the blocking work reaches the caller.
    EXPECT_THROW(dispatcher.RunWhilePumping([] { throw std::runtime_error("no network"); }), std::runtime_error);
}

} // namespace
