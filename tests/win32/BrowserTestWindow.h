// A plain top-level window to host browsers in, with OLE set up for the thread.
#pragma once

#include <windows.h>

#include <functional>

#include "backend/EventPump.h"
#include "platform/win32/ComApartment.h"

class TBrowserTestWindow {
public:
    TBrowserTestWindow()
    {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"ZvBrowserTestParent";
        RegisterClassW(&windowClass);
        FWindow = CreateWindowExW(0, L"ZvBrowserTestParent", L"browser test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                  800, 600, nullptr, nullptr, windowClass.hInstance, nullptr);
    }
    TBrowserTestWindow(const TBrowserTestWindow&) = delete;
    TBrowserTestWindow& operator=(const TBrowserTestWindow&) = delete;
    ~TBrowserTestWindow()
    {
        DestroyWindow(FWindow);
        Pump([] { return false; }, 50);
    }

    HWND Get() const { return FWindow; }

    // Dispatches the thread's messages until done() or the time is up; returns done().
    static bool Pump(const std::function<bool()>& done, DWORD milliseconds)
    {
        return PumpUntil(done, std::chrono::milliseconds(milliseconds));
    }

private:
    TComApartment FOle{TApartmentUse::Ole}; // first in, last out
    HWND FWindow = nullptr;
};
