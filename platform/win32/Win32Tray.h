// Notification-area icons through Shell_NotifyIconW. The icons added are kept
// and added again when the shell's taskbar is re-created ("TaskbarCreated").
// The icon is the small application icon at the scale of the taskbar's
// monitor, set again when that scale changes.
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
    // Gives the added icons the small icon of the taskbar's scale when that
    // changed; returns how many the shell took.
    int FollowScale();

private:
    struct TAddedIcon {
        HWND Owner;
        TTrayIconRecord Record;
    };
    static LRESULT CALLBACK ListenerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool Notify(DWORD command, HWND owner, const TTrayIconRecord& record);
    HICON Icon();

    std::vector<TAddedIcon> FAdded;
    UINT FTaskbarCreated;
    TIconHandle FIcon; // what the shell was last given (it keeps a copy)
    int FIconDpi = 0;
    TWindowHandle FListener; // hidden top-level window: hears the shell's broadcast
};
