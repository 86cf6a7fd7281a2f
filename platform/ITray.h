// Notification-area ("tray") icons. An icon belongs to a window; mouse presses
// on it arrive as IWindowEvents::OnTrayIcon(mouse message) of that window.
#pragma once

#include <cstdint>
#include <string>

#include "platform/WinConst.h"

class IWindow;

struct TTrayIconRecord {
    std::uint32_t Id = 0;
    std::uint32_t Flags = WinConst::NifMessage | WinConst::NifIcon | WinConst::NifTip;
    std::uint32_t CallbackMessage = 0;        // WM_TRAYICON
    std::wstring Tip;
};

class ITray {
public:
    virtual ~ITray() = default;
    // NIM_ADD with the application icon. Icons that were added are added again
    // when the shell's taskbar is re-created.
    virtual bool Add(IWindow& owner, const TTrayIconRecord& record) = 0;
    // NIM_DELETE for owner and id.
    virtual bool Remove(IWindow& owner, std::uint32_t id) = 0;
    // Whether anything can show an icon at all (a tray host runs). Without one,
    // a window must not hide where nothing could bring it back.
    virtual bool HostAvailable() const = 0;
};
