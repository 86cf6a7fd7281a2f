// Clearing the user's internet cache off the GUI thread. The system offers no
// asynchronous way to delete its entries, so each clearing runs on a helper
// thread of its own, and its completion comes back to the GUI thread through
// a hidden message-only window; the GUI thread never waits for it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>

#include "platform/win32/Handles.h"

class TUrlCacheClearing {
public:
    // Made on the GUI thread.
    TUrlCacheClearing();
    // Completions still to come are dropped unrun; the helper threads end on
    // their own.
    ~TUrlCacheClearing();
    TUrlCacheClearing(const TUrlCacheClearing&) = delete;
    TUrlCacheClearing& operator=(const TUrlCacheClearing&) = delete;

    // Starts clearing and returns at once; done runs on the GUI thread, from
    // its message loop, once every entry is gone.
    void Start(std::function<void()> done);
    // Clearings whose completion has not run yet.
    std::size_t Pending() const { return FPending.size(); }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    void Finished(std::uint64_t ticket);

    TWindowHandle FWindow;
    std::map<std::uint64_t, std::function<void()>> FPending;
    std::uint64_t FNextTicket = 1;
};
