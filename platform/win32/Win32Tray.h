// Notification-area icons through Shell_NotifyIconW. The icons added are kept
// and added again when the shell's taskbar is re-created ("TaskbarCreated").
#pragma once

#include <windows.h>

#include <vector>

#include "platform/ITray.h"
#include "platform/win32/Handles.h"

class TWin32Tray final : public ITray {
public:
    TWin32Tray();
    ~TWin32Tray() override;
    TWin32Tray(const TWin32Tray&) = delete;
    TWin32Tray& operator=(const TWin32Tray&) = delete;

    bool Add(IWindow& owner, const TTrayIconRecord& record) override;
    bool Remove(IWindow& owner, std::uint32_t id) override;
    bool HostAvailable() const override { return true; }

    // Adds every added icon again (the shell lost them); returns how many the shell took.
    int AddAllAgain();

private:
    struct TAddedIcon {
        HWND Owner;
        TTrayIconRecord Record;
    };
    static LRESULT CALLBACK ListenerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static bool Notify(DWORD command, HWND owner, const TTrayIconRecord& record);

    std::vector<TAddedIcon> FAdded;
    UINT FTaskbarCreated;
    TWindowHandle FListener; // hidden top-level window: hears the shell's broadcast
};
