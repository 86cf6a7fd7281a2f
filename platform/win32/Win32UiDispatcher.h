// Running steps on the GUI thread through a hidden message-only window, and
// blocking work on a helper thread while the GUI thread keeps its messages going.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <future>
#include <mutex>

#include "common/EventNet.h"
#include "platform/IUiDispatcher.h"
#include "platform/win32/Handles.h"

class TWin32Application;

class TWin32UiDispatcher final : public IUiDispatcher {
public:
    // Created on the GUI thread.
    TWin32UiDispatcher(TWin32Application& application, TEventNet net);
    ~TWin32UiDispatcher() override;
    TWin32UiDispatcher(const TWin32UiDispatcher&) = delete;
    TWin32UiDispatcher& operator=(const TWin32UiDispatcher&) = delete;

    void Synchronize(const std::function<void()>& step) override;
    void Post(std::function<void()> step) override;
    void RunWhilePumping(const std::function<void()>& work) override;
    bool IsGuiThread() const override { return GetCurrentThreadId() == FGuiThread; }

private:
    struct TQueuedStep {
        std::function<void()> Step;
        std::shared_ptr<std::promise<void>> Done; // set for Synchronize
    };
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    void Enqueue(TQueuedStep step);
    void RunQueued();

    TWin32Application& FApplication;
    TEventNet FNet; // posted steps run through it
    DWORD FGuiThread;
    TWindowHandle FWindow;
    std::mutex FLock;
    std::deque<TQueuedStep> FQueue;
    bool FClosed = false;
};
