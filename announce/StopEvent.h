// An auto-reset event for the worker's stop request: Signal from any thread;
// a wait that sees it consumes it. Signalling an event nobody waits on stays
// pending until the next wait.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

class TStopEvent {
public:
    void Signal()
    {
        {
            std::lock_guard lock(FMutex);
            FSignalled = true;
        }
        FCondition.notify_all();
    }

    // True when the event was signalled within the period (and resets it);
    // false when the period ran out.
    bool WaitFor(std::chrono::milliseconds period)
    {
        std::unique_lock lock(FMutex);
        if (!FCondition.wait_for(lock, period, [this] { return FSignalled; }))
            return false;
        FSignalled = false;
        return true;
    }

private:
    std::mutex FMutex;
    std::condition_variable FCondition;
    bool FSignalled = false;
};
