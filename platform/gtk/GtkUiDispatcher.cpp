/*
 * Runs steps on the GUI thread and blocking work off it. Synchronize runs a step on the GUI
 * thread, blocks the caller until the step has finished and rethrows any exception it raised. Post
 * queues a step through the event net without waiting. RunWhilePumping runs work on a helper
 * thread while the GUI thread keeps iterating the default main context.
 */
#include "platform/gtk/GtkUiDispatcher.h"

#include <glib.h>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>

#include "common/FloatingPoint.h"
#include "platform/gtk/GObjectOwner.h"

void TGtkUiDispatcher::Synchronize(const std::function<void()>& step)
{
    if (IsGuiThread()) {
        // On the GUI thread the step runs directly. Posting it and waiting would block the very
        // loop that has to run it.
        step();
        return;
    }
    std::mutex mutex;
    std::condition_variable ran;
    bool done = false;
    std::exception_ptr failure;
    // The lambda captures the caller's locals by reference, which is valid because the caller
    // waits below until done is set.
    PostToMainLoop([&] {
        try {
            step();
        } catch (...) {
            failure = std::current_exception();
        }
        // Setting done under the lock means the waiter cannot check done and go to sleep between
        // the store and the notify.
        std::lock_guard lock(mutex);
        done = true;
        ran.notify_one();
    });
    std::unique_lock lock(mutex);
    ran.wait(lock, [&] { return done; });
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void TGtkUiDispatcher::Post(std::function<void()> step)
{
    PostToMainLoop(FNet.Wrap(std::move(step)));
}

void TGtkUiDispatcher::RunWhilePumping(const std::function<void()>& work)
{
    std::atomic<bool> done{false};
    std::exception_ptr failure;
    GMainContext* context = g_main_context_default();
    std::thread helper([&] {
        // A new thread does not inherit the GUI thread's floating-point settings, so the helper
        // sets the defaults first.
        ApplyDefaultFloatingPoint();
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
        // The wakeup makes the blocking iteration return, so the loop sees done without waiting
        // for another event.
        g_main_context_wakeup(context);
    });
    // The GUI thread serves its events while it waits; the helper wakes it when done.
    while (!done) {
        g_main_context_iteration(context, TRUE);
    }
    helper.join();
    if (failure) {
        std::rethrow_exception(failure);
    }
}
