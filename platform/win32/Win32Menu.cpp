/*
 * Keeps a popup menu as a list of items whose visible and checked flags are plain fields, and
 * builds a fresh Win32 menu from them on each Popup call, so flag changes take effect at the next
 * popup. Popup blocks until the menu closes and then hands the chosen item id to the dispatcher
 * rather than running the command inline. The command lives in a shared pointer and the queued
 * task holds only a weak one, so a popup destroyed before the task runs calls nothing. The factory
 * passes on the dispatcher it was built with.
 */
#include "platform/win32/Win32Menu.h"

#include <windows.h>

#include <algorithm>

#include "platform/IUiDispatcher.h"
#include "platform/IWindow.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Monitors.h"

namespace {

class TWin32PopupMenu final : public IPopupMenu {
public:
    TWin32PopupMenu(IUiDispatcher& dispatcher, IWindow& owner, std::vector<TMenuItem> items,
                    std::function<void(int id)> onCommand)
        : FDispatcher(dispatcher), FOwner(owner), FItems(std::move(items)),
          FCommand(std::make_shared<std::function<void(int)>>(std::move(onCommand)))
    {}

    // An id that matches no item changes nothing.
    void SetVisible(int id, bool visible) override
    {
        if (TMenuItem* item = Find(id))
            item->Visible = visible;
    }
    void SetChecked(int id, bool checked) override
    {
        if (TMenuItem* item = Find(id))
            item->Checked = checked;
    }
    // An unknown id reads as not visible; IsChecked likewise reads it as unchecked.
    bool IsVisible(int id) const override
    {
        const TMenuItem* item = Find(id);
        return item && item->Visible;
    }
    bool IsChecked(int id) const override
    {
        const TMenuItem* item = Find(id);
        return item && item->Checked;
    }

    void Popup(TPoint screen) override
    {
        TMenuHandle menu(CreatePopupMenu());
        // When no menu can be made, nothing is shown and the command is never called.
        if (!menu)
            return;
        for (const TMenuItem& item : FItems) {
            if (!item.Visible)
                continue;
            // Item id 0 becomes command 1, and item id 4 becomes command 5.
            const UINT flags = MF_STRING | (item.Checked ? MF_CHECKED : MF_UNCHECKED);
            // Command ids are the item ids shifted by one: 0 means "nothing chosen".
            AppendMenuW(menu.Get(), flags, static_cast<UINT_PTR>(item.Id) + 1, item.Caption.c_str());
        }
        HWND owner = reinterpret_cast<HWND>(FOwner.Handle());
        // In the scale of the monitor the point lies on.
        const TPoint at = CurrentMonitorLayout().ToDevice(screen);
        // The owner must be in front, or the menu does not close when the user
        // clicks elsewhere.
        SetForegroundWindow(owner);
        // With TPM_RETURNCMD the chosen command comes back as the result instead of a WM_COMMAND
        // message, and it is 0 when the user dismisses the menu.
        const UINT chosen = static_cast<UINT>(
            TrackPopupMenu(menu.Get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON,
                           at.X, at.Y, 0, owner, nullptr));
        // The empty message is posted to the owner after the menu closes, as a companion to the
        // SetForegroundWindow step above.
        PostMessageW(owner, WM_NULL, 0, 0);
        if (chosen == 0)
            return;
        // Command 5 maps back to item id 4.
        const int id = static_cast<int>(chosen) - 1;
        std::weak_ptr<std::function<void(int)>> command = FCommand;
        // The task runs later on the dispatcher. If the menu has been destroyed, lock yields null;
        // an empty function is also skipped.
        FDispatcher.Post([command, id] {
            if (auto run = command.lock(); run && *run)
                (*run)(id);
        });
    }

private:
    // Returns the first item with this id, so a later duplicate can't be reached by the setters or
    // getters, though Popup still shows it.
    TMenuItem* Find(int id)
    {
        auto it = std::find_if(FItems.begin(), FItems.end(), [id](const TMenuItem& item) { return item.Id == id; });
        return it == FItems.end() ? nullptr : &*it;
    }
    const TMenuItem* Find(int id) const { return const_cast<TWin32PopupMenu*>(this)->Find(id); }

    IUiDispatcher& FDispatcher;
    IWindow& FOwner;
    std::vector<TMenuItem> FItems;
    // Shared with the queued command, which is dropped once the menu is gone.
    std::shared_ptr<std::function<void(int)>> FCommand;
};

} // namespace

// The owner is held by reference, so it must outlive the returned menu.
std::unique_ptr<IPopupMenu> TWin32MenuFactory::NewPopupMenu(IWindow& owner, std::vector<TMenuItem> items,
                                                            std::function<void(int id)> onCommand)
{
    return std::make_unique<TWin32PopupMenu>(FDispatcher, owner, std::move(items), std::move(onCommand));
}
