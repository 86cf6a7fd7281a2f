// Notification-area ("tray") icons. An icon belongs to a window; mouse presses
// on it arrive as IWindowEvents::OnTrayIcon(button) of that window.
#pragma once

#include <cstdint>
#include <string>

class IWindow;

// An icon shows the application's icon with a tip and reports presses to its owner.
struct TTrayIconRecord {
    std::uint32_t Id = 0;
    std::wstring Tip;
};

class ITray {
public:
    virtual ~ITray() = default;
    // Adds the icon with the application's picture. Icons that were added are added again
    // when the shell's taskbar is re-created.
    virtual bool Add(IWindow& owner, const TTrayIconRecord& record) = 0;
    // Removes the icon of owner and id.
    virtual bool Remove(IWindow& owner, std::uint32_t id) = 0;
    // Whether anything can show an icon at all (a tray host runs). Without one,
    // a window must not hide where nothing could bring it back.
    virtual bool HostAvailable() const = 0;
};
