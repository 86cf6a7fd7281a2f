// Running work on the GUI thread, and blocking work off it.
#pragma once

#include <functional>

class IUiDispatcher {
public:
    virtual ~IUiDispatcher() = default;
    // Runs the step on the GUI thread and waits until it has run (the worker's
    // synchronise). Called on the GUI thread, it runs the step at once.
    virtual void Synchronize(const std::function<void()>& step) = 0;
    // Queues the step to run on the GUI thread later.
    virtual void Post(std::function<void()> step) = 0;
    // Runs blocking work on a helper thread while the GUI thread keeps serving
    // its messages (at least every 250 ms); returns when the work has ended.
    virtual void RunWhilePumping(const std::function<void()>& work) = 0;
    virtual bool IsGuiThread() const = 0;
};
