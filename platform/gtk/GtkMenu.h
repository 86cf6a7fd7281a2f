// Popup menus built from the item list each time they open.
#pragma once

#include <gtk/gtk.h>

#include "common/EventNet.h"
#include "platform/IMenu.h"
#include "platform/gtk/GObjectOwner.h"
#include "platform/gtk/Lifetime.h"

// The GTK menu is only a view, rebuilt by Popup; FMenu holds the last one built until the next
// Popup or destruction. FLifetime lets deferred commands check whether this object still exists.
class TGtkPopupMenu final : public IPopupMenu {
public:
    TGtkPopupMenu(std::vector<TMenuItem> items, std::function<void(int id)> onCommand, TEventNet net);
    ~TGtkPopupMenu() override;

    void SetVisible(int id, bool visible) override;
    void SetChecked(int id, bool checked) override;
    bool IsVisible(int id) const override;
    bool IsChecked(int id) const override;
    void Popup(TPoint screen) override;

private:
    TMenuItem* Find(int id);
    const TMenuItem* Find(int id) const;
    static void ActivateThunk(GtkMenuItem* item, gpointer self);

    std::vector<TMenuItem> FItems;
    std::function<void(int id)> FOnCommand;
    TEventNet FNet;
    TGObjectPtr<GtkWidget> FMenu;
    TLifetime FLifetime;
};

// Gives every menu it makes the same net, so all their commands run through it.
class TGtkMenuFactory final : public IMenuFactory {
public:
    explicit TGtkMenuFactory(TEventNet net) : FNet(net) {}
    std::unique_ptr<IPopupMenu> NewPopupMenu(IWindow& owner, std::vector<TMenuItem> items,
                                             std::function<void(int id)> onCommand) override;

private:
    TEventNet FNet;
};
