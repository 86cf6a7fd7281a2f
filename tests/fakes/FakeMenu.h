// Popup menus that remember where they were shown and can be "chosen" from.
#pragma once

#include <algorithm>
#include <stdexcept>

#include "fakes/FakeLog.h"
#include "platform/IMenu.h"

class TFakePopupMenu final : public IPopupMenu {
public:
    // The log is held by reference and must outlive the menu; the factory passes its own log.
    TFakePopupMenu(std::vector<TMenuItem> items, std::function<void(int)> onCommand, TFakeLog& log)
        : Items(std::move(items)), OnCommand(std::move(onCommand)), FLog(log)
    {}

    std::vector<TMenuItem> Items;
    std::function<void(int)> OnCommand;
    // The screen point of each Popup call, in call order.
    std::vector<TPoint> Popups;

    // These four accessors go through Item, which throws logic_error for an id not in Items.
    void SetVisible(int id, bool visible) override { Item(id).Visible = visible; }
    void SetChecked(int id, bool checked) override { Item(id).Checked = checked; }
    bool IsVisible(int id) const override { return Item(id).Visible; }
    bool IsChecked(int id) const override { return Item(id).Checked; }
    void Popup(TPoint screen) override
    {
        FLog.Add("Menu.Popup");
        Popups.push_back(screen);
    }

    // The user picks the item with this caption (it must be visible).
    void Choose(const std::wstring& caption)
    {
        // Only the first item with the caption is considered. If it is hidden, the call throws
        // rather than falling through to a later duplicate, and OnCommand runs synchronously with
        // the item's Id.
        for (const auto& item : Items)
            if (item.Caption == caption) {
                if (!item.Visible)
                    throw std::logic_error("hidden menu items cannot be chosen");
                OnCommand(item.Id);
                return;
            }
        throw std::logic_error("no such menu item");
    }
    std::vector<std::wstring> VisibleCaptions() const
    {
        std::vector<std::wstring> out;
        for (const auto& item : Items)
            if (item.Visible)
                out.push_back(item.Caption);
        return out;
    }

private:
    // The non-const overload reuses the const search, so the lookup and its throw live in one
    // place.
    TMenuItem& Item(int id) { return const_cast<TMenuItem&>(static_cast<const TFakePopupMenu*>(this)->Item(id)); }
    const TMenuItem& Item(int id) const
    {
        const auto it = std::find_if(Items.begin(), Items.end(), [id](const TMenuItem& i) { return i.Id == id; });
        if (it == Items.end())
            throw std::logic_error("no such menu item id");
        return *it;
    }
    TFakeLog& FLog;
};

class TFakeMenuFactory final : public IMenuFactory {
public:
    explicit TFakeMenuFactory(TFakeLog& log) : FLog(log) {}
    // The owner window is ignored; each menu writes to the factory's shared log.
    std::unique_ptr<IPopupMenu> NewPopupMenu(IWindow&, std::vector<TMenuItem> items,
                                             std::function<void(int id)> onCommand) override
    {
        return std::make_unique<TFakePopupMenu>(std::move(items), std::move(onCommand), FLog);
    }

private:
    TFakeLog& FLog;
};

// Throws std::bad_cast for a menu not made by TFakeMenuFactory.
inline TFakePopupMenu& AsFake(IPopupMenu& menu)
{
    return dynamic_cast<TFakePopupMenu&>(menu);
}
