/*
 * A popup menu keeps its item list as the state that callers change, and on each Popup builds a
 * new GTK menu from the visible items, tagging each menu widget with its item's id. Activation
 * defers the command to the main loop; a lifetime watch makes it do nothing once the menu object
 * is gone, and otherwise the command runs through the event net. The factory gives each menu its
 * net and ignores the owner window.
 */
#include "platform/gtk/GtkMenu.h"

#include "platform/gtk/GtkText.h"

namespace {
// The object-data key under which each menu widget stores its item id.
constexpr const char* ItemIdKey = "zv-item-id";
}

TGtkPopupMenu::TGtkPopupMenu(std::vector<TMenuItem> items, std::function<void(int id)> onCommand, TEventNet net)
    : FItems(std::move(items)), FOnCommand(std::move(onCommand)), FNet(net)
{}

TGtkPopupMenu::~TGtkPopupMenu()
{
    // Ending the lifetime first makes commands already posted see the menu as gone.
    FLifetime.End();
    if (FMenu) {
        gtk_widget_destroy(FMenu.get());
    }
}

// Returns the first item with a matching id, so with duplicate ids only the first is reached. An
// unknown id gives null, which makes the setters do nothing and the getters return false.
TMenuItem* TGtkPopupMenu::Find(int id)
{
    for (TMenuItem& item : FItems) {
        if (item.Id == id) {
            return &item;
        }
    }
    return nullptr;
}

const TMenuItem* TGtkPopupMenu::Find(int id) const
{
    // The non-const search does not modify anything, so the const version reuses it.
    return const_cast<TGtkPopupMenu*>(this)->Find(id);
}

void TGtkPopupMenu::SetVisible(int id, bool visible)
{
    if (TMenuItem* item = Find(id)) {
        item->Visible = visible;
    }
}

void TGtkPopupMenu::SetChecked(int id, bool checked)
{
    if (TMenuItem* item = Find(id)) {
        item->Checked = checked;
    }
}

bool TGtkPopupMenu::IsVisible(int id) const
{
    const TMenuItem* item = Find(id);
    return item && item->Visible;
}

bool TGtkPopupMenu::IsChecked(int id) const
{
    const TMenuItem* item = Find(id);
    return item && item->Checked;
}

void TGtkPopupMenu::ActivateThunk(GtkMenuItem* item, gpointer data)
{
    auto* self = static_cast<TGtkPopupMenu*>(data);
    const int id = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), ItemIdKey));
    // The command runs once the menu has closed, from the main loop.
    PostToMainLoop([self, lifetime = self->FLifetime.Watch(), id] {
        if (lifetime.Alive() && self->FOnCommand) {
            self->FNet.Run([self, id] { self->FOnCommand(id); });
        }
    });
}

void TGtkPopupMenu::Popup(TPoint screen)
{
    // The flags are read only here, so a change after Popup shows at the next Popup.
    if (FMenu) {
        gtk_widget_destroy(FMenu.get());
    }
    FMenu = TGObjectPtr<GtkWidget>::Share(gtk_menu_new());
    GtkWidget* menu = FMenu.get();
    for (const TMenuItem& item : FItems) {
        if (!item.Visible) {
            continue;
        }
        const std::string caption = ToUtf8(item.Caption);
        GtkWidget* entry = nullptr;
        // Only checked items become check items, so an unchecked entry shows no empty box.
        if (item.Checked) {
            entry = gtk_check_menu_item_new_with_label(caption.c_str());
            gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(entry), TRUE);
        } else {
            entry = gtk_menu_item_new_with_label(caption.c_str());
        }
        g_object_set_data(G_OBJECT(entry), ItemIdKey, GINT_TO_POINTER(item.Id));
        g_signal_connect(entry, "activate", G_CALLBACK(ActivateThunk), this);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), entry);
        gtk_widget_show(entry);
    }
    GdkWindow* root = gdk_get_default_root_window();
    // A 1x1 rectangle at the point with both gravities north-west puts the menu's top-left corner
    // at the point.
    const GdkRectangle at{screen.X, screen.Y, 1, 1};
    GdkEvent* trigger = gtk_get_current_event();
    // Without a triggering event GTK needs one to take its grab; a synthetic
    // press at the point serves.
    if (!trigger) {
        trigger = gdk_event_new(GDK_BUTTON_PRESS);
        // The window gets its own reference here, because gdk_event_free releases it.
        trigger->button.window = GDK_WINDOW(g_object_ref(root));
        trigger->button.time = GDK_CURRENT_TIME;
        trigger->button.x_root = screen.X;
        trigger->button.y_root = screen.Y;
        trigger->button.button = 1;
        GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
        gdk_event_set_device(trigger, gdk_seat_get_pointer(seat));
    }
    gtk_menu_popup_at_rect(GTK_MENU(menu), root, &at, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, trigger);
    // Frees either the copy from gtk_get_current_event or the synthetic event.
    gdk_event_free(trigger);
}

std::unique_ptr<IPopupMenu> TGtkMenuFactory::NewPopupMenu(IWindow&, std::vector<TMenuItem> items,
                                                          std::function<void(int id)> onCommand)
{
    // The owner window is not used; every menu shares the factory's net.
    return std::make_unique<TGtkPopupMenu>(std::move(items), std::move(onCommand), FNet);
}
