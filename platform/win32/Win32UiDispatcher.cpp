/*
 * Runs steps on the GUI thread through a hidden message-only window. Enqueue adds a step under
 * FLock and posts WmRunQueued. WindowProc finds the object through GWLP_USERDATA and calls
 * RunQueued through FNet, which takes one step off the queue. Synchronize waits on a promise
 * carried by its step, while Post carries none. RunWhilePumping runs work on a helper thread and
 * keeps the GUI thread's messages going until it ends.
 */
#include "platform/win32/Win32UiDispatcher.h"

#include <exception>
#include <stdexcept>
#include <thread>

#include "common/FloatingPoint.h"
#include "platform/win32/Win32Application.h"

namespace {

constexpr UINT WmRunQueued = WM_APP + 1;
constexpr wchar_t DispatcherClass[] = L"TZvDispatcher";

} // namespace

TWin32UiDispatcher::TWin32UiDispatcher(TWin32Application& application, TEventNet net)
    : FApplication(application), FNet(net), FGuiThread(GetCurrentThreadId())
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &TWin32UiDispatcher::WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = DispatcherClass;
    RegisterClassExW(&windowClass);
    // HWND_MESSAGE makes a message-only window on the creating thread, so its posted messages are
    // dispatched on the thread recorded in FGuiThread.
    FWindow.Reset(CreateWindowExW(0, DispatcherClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr));
    if (!FWindow)
        throw std::runtime_error("the GUI dispatcher window cannot be created");
    // Set after creation: until then WindowProc finds 0 and leaves every message to
    // DefWindowProcW.
    SetWindowLongPtrW(FWindow.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TWin32UiDispatcher::~TWin32UiDispatcher()
{
    std::deque<TQueuedStep> dropped;
    {
        std::lock_guard lock(FLock);
        // Set under the lock, so any Enqueue after this drops its step and posts nothing.
        FClosed = true;
        dropped.swap(FQueue);
    }
    // Dropping a waiting worker's promise wakes it (broken promise).
    dropped.clear();
    // A WmRunQueued still waiting in the thread's queue then finds no object and does nothing.
    SetWindowLongPtrW(FWindow.Get(), GWLP_USERDATA, 0);
}

LRESULT CALLBACK TWin32UiDispatcher::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    if (message == WmRunQueued) {
        if (auto* self = reinterpret_cast<TWin32UiDispatcher*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
            self->FNet.Run([self] { self->RunQueued(); });
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void TWin32UiDispatcher::Enqueue(TQueuedStep step)
{
    {
        std::lock_guard lock(FLock);
        if (FClosed)
            return;
        FQueue.push_back(std::move(step));
    }
    // Posted outside the lock, one message per step; a message that finds the queue already empty
    // returns at once.
    PostMessageW(FWindow.Get(), WmRunQueued, 0, 0);
}

void TWin32UiDispatcher::RunQueued()
{
    // One step per message, so that a step that pumps messages itself (a
    // message box, a menu) lets the later steps run in order.
    TQueuedStep next;
    {
        std::lock_guard lock(FLock);
        if (FQueue.empty())
            return;
        next = std::move(FQueue.front());
        FQueue.pop_front();
    }
    // A Post step has no promise, so its exception leaves RunQueued and goes to FNet.Run.
    if (!next.Done) {
        next.Step();
        return;
    }
    try {
        next.Step();
        next.Done->set_value();
    } catch (...) {
        // The waiting thread gets this exception again from finished.get().
        next.Done->set_exception(std::current_exception());
    }
}

void TWin32UiDispatcher::Synchronize(const std::function<void()>& step)
{
    // On the GUI thread the step runs inline: waiting there would block the only thread that
    // drains the queue.
    if (IsGuiThread()) {
        step();
        return;
    }
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    Enqueue({step, std::move(done)}); // the queue holds the only promise
    try {
        finished.get();
    } catch (const std::future_error&) {
        // The GUI thread went away before the step ran: nothing ran.
    }
}

void TWin32UiDispatcher::Post(std::function<void()> step)
{
    Enqueue({std::move(step), nullptr});
}

void TWin32UiDispatcher::RunWhilePumping(const std::function<void()>& work)
{
    // Off the GUI thread there are no messages to keep going, so the work runs on the caller.
    if (!IsGuiThread()) {
        work();
        return;
    }
    TKernelHandle finished(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!finished)
        throw std::runtime_error("cannot wait for the helper thread");
    std::exception_ptr failure;
    // Captures by reference; the join below keeps finished, work and failure alive until the
    // helper ends.
    std::thread helper([&] {
        ApplyDefaultFloatingPoint();
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        SetEvent(finished.Get());
    });
    HANDLE waitFor = finished.Get();
    // A quit taken from the queue here marks the application terminated, as
    // the main loop would.
    while (MsgWaitForMultipleObjectsEx(1, &waitFor, 250, QS_ALLINPUT, MWMO_INPUTAVAILABLE) != WAIT_OBJECT_0)
        FApplication.ProcessMessages();
    // After the join, failure is no longer written by the helper and can be read here.
    helper.join();
    if (failure)
        std::rethrow_exception(failure);
}
