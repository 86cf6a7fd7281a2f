// A GUI thread of its own for tests of worker threads: Synchronize hands the
// step to that thread and waits until it has run there (an error raised by the
// step comes back to the caller); RunWhilePumping keeps running handed-over
// steps while the work runs on a helper thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/IUiDispatcher.h"

class TThreadedUiDispatcher final : public IUiDispatcher {
public:
    TThreadedUiDispatcher() : FGui([this] { Loop(); }) { FGuiId = FGui.get_id(); }
    ~TThreadedUiDispatcher() override
    {
        {
            std::lock_guard lock(FMutex);
            FStopping = true;
        }
        FWake.notify_all();
        FGui.join();
    }

    void Synchronize(const std::function<void()>& step) override
    {
        if (IsGuiThread()) {
            step();
            return;
        }
        auto job = std::make_shared<TJob>();
        job->Step = step;
        {
            std::lock_guard lock(FMutex);
            FQueue.push_back(job);
        }
        FWake.notify_all();
        std::unique_lock lock(FMutex);
        FDone.wait(lock, [&] { return job->Done; });
        if (job->Error)
            std::rethrow_exception(job->Error);
    }

    void Post(std::function<void()> step) override
    {
        auto job = std::make_shared<TJob>();
        job->Step = std::move(step);
        {
            std::lock_guard lock(FMutex);
            FQueue.push_back(job);
        }
        FWake.notify_all();
    }

    void RunWhilePumping(const std::function<void()>& work) override
    {
        bool finished = false;
        std::thread helper([&] {
            work();
            std::lock_guard lock(FMutex);
            finished = true;
            FWake.notify_all();
        });
        for (;;) {
            std::unique_lock lock(FMutex);
            FWake.wait(lock, [&] { return finished || !FQueue.empty(); });
            if (FQueue.empty() && finished)
                break;
            if (!FQueue.empty())
                RunOne(lock);
        }
        helper.join();
    }

    bool IsGuiThread() const override { return std::this_thread::get_id() == FGuiId; }

private:
    struct TJob {
        std::function<void()> Step;
        std::exception_ptr Error;
        bool Done = false;
    };

    // Runs the first queued job with the lock released meanwhile.
    void RunOne(std::unique_lock<std::mutex>& lock)
    {
        auto job = FQueue.front();
        FQueue.pop_front();
        lock.unlock();
        try {
            job->Step();
        } catch (...) {
            job->Error = std::current_exception();
        }
        lock.lock();
        job->Done = true;
        FDone.notify_all();
    }

    void Loop()
    {
        std::unique_lock lock(FMutex);
        for (;;) {
            FWake.wait(lock, [&] { return FStopping || !FQueue.empty(); });
            if (!FQueue.empty())
                RunOne(lock);
            else if (FStopping)
                return;
        }
    }

    std::mutex FMutex;
    std::condition_variable FWake;
    std::condition_variable FDone;
    std::deque<std::shared_ptr<TJob>> FQueue;
    std::thread::id FGuiId;
    bool FStopping = false;
    std::thread FGui;
};
