// Popup menus (tray menus, the game window's settings menu).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Geometry.h"

class IWindow;

struct TMenuItem {
    int Id = 0;
    std::wstring Caption;
    bool Visible = true;
    bool Checked = false;
};

class IPopupMenu {
public:
    virtual ~IPopupMenu() = default;
    virtual void SetVisible(int id, bool visible) = 0;
    virtual void SetChecked(int id, bool checked) = 0;
    virtual bool IsVisible(int id) const = 0;
    virtual bool IsChecked(int id) const = 0;
    // Shows the menu at a screen point. The chosen item's command runs after the
    // menu has closed, from the GUI thread's queue.
    virtual void Popup(TPoint screen) = 0;
};

class IMenuFactory {
public:
    virtual ~IMenuFactory() = default;
    // The menu belongs to the owner window (its commands are that window's).
    virtual std::unique_ptr<IPopupMenu> NewPopupMenu(IWindow& owner, std::vector<TMenuItem> items,
                                                     std::function<void(int id)> onCommand) = 0;
};
