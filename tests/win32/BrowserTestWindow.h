// A plain top-level window to host browsers in, with OLE set up for the thread.
#pragma once

#include <windows.h>

#include <functional>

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
        FWindow = CreateWindowExW(0, L"ZvBrowserTestParent", L"browser test", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  0, 0, 800, 600, nullptr, nullptr, windowClass.hInstance, nullptr);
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
        DWORD start = GetTickCount();
        for (;;) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
            if (done())
                return true;
            if (GetTickCount() - start >= milliseconds)
                return false;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
    }

private:
    TComApartment FOle{TApartmentUse::Ole};   // first in, last out
    HWND FWindow = nullptr;
};
