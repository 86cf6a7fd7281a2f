// The window contract kept by the fake windows the logic's tests run on.
#include <chrono>
#include <vector>

#include "contract/WindowContract.h"
#include "fakes/FakeWindow.h"

// Time passes in steps of 10 ms: each step runs the posted messages, then one
// expiry of every running timer, then what that posted.
class TFakeWindowDriver {
public:
    bool Available() const { return true; }

    std::unique_ptr<IWindow> NewWindow(const TWindowParams& params, IWindowEvents& events)
    {
        return FFactory.NewWindow(params, events);
    }

    void PumpFor(std::chrono::milliseconds time)
    {
        for (std::chrono::milliseconds passed{0}; passed < time; passed += std::chrono::milliseconds(10)) {
            FDispatcher.RunPending();
            for (TFakeWindow* window : std::vector<TFakeWindow*>(FFactory.Live)) {
                std::vector<std::uintptr_t> running;
                for (const auto& [id, interval] : window->Timers) {
                    running.push_back(id);
                }
                for (std::uintptr_t id : running) {
                    window->FireTimer(id);
                }
            }
            FDispatcher.RunPending();
        }
    }

private:
    TFakeLog FLog;
    TFakeUiDispatcher FDispatcher;
    TFakeScreen FScreen;
    TFakeWindowFactory FFactory{FLog, FDispatcher, FScreen};
};

INSTANTIATE_TYPED_TEST_SUITE_P(Fake, WindowContract, TFakeWindowDriver);
