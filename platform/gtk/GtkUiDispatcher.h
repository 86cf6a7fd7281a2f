// Work on the GUI thread (the GLib default main context) and blocking work off it.
#pragma once

#include <thread>

#include "common/EventNet.h"
#include "platform/IUiDispatcher.h"

class TGtkUiDispatcher final : public IUiDispatcher {
public:
    // Made on the GUI thread.
    explicit TGtkUiDispatcher(TEventNet net) : FNet(net), FGuiThread(std::this_thread::get_id()) {}
    void Synchronize(const std::function<void()>& step) override;
    void Post(std::function<void()> step) override;
    void RunWhilePumping(const std::function<void()>& work) override;
    bool IsGuiThread() const override { return std::this_thread::get_id() == FGuiThread; }

private:
    TEventNet FNet; // posted steps run from the main loop through it
    std::thread::id FGuiThread;
};
