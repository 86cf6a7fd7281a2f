#include "platform/gtk/GtkTray.h"

#include <gdk/gdkx.h>

#include <string>

#include "platform/gtk/GtkPictures.h"
#include "platform/gtk/GtkText.h"
#include "platform/gtk/GtkWindow.h"

// GtkStatusIcon is the one XEmbed tray icon GTK 3 offers; it is deprecated, not gone.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

struct TGtkTray::TIcon {
    TGObjectPtr<GtkStatusIcon> Icon;
    TGtkWindow* Owner;
    TLifetime::TWatch OwnerLifetime;
    TEventNet Net;
};

TGtkTray::TGtkTray(TPictureStore& pictures, TEventNet net) : FPictures(pictures), FNet(net)
{}

TGtkTray::~TGtkTray()
{
    for (auto& [key, icon] : FIcons) {
        g_signal_handlers_disconnect_by_data(icon->Icon.get(), icon.get());
        gtk_status_icon_set_visible(icon->Icon.get(), FALSE);
    }
}

gboolean TGtkTray::PressThunk(GObject*, GdkEventButton* event, gpointer data)
{
    auto* icon = static_cast<TIcon*>(data);
    // A double click acts on its first press only.
    if (event->type != GDK_BUTTON_PRESS || !icon->OwnerLifetime.Alive()) {
        return TRUE;
    }
    // The left and the right button; the window logic names no other.
    if (event->button == 1 || event->button == 3) {
        const TMouseButton press = event->button == 1 ? TMouseButton::Left : TMouseButton::Right;
        icon->Net.Run([icon, press] { icon->Owner->Events().OnTrayIcon(press); });
    }
    return TRUE;
}

bool TGtkTray::Add(IWindow& owner, const TTrayIconRecord& record)
{
    auto* window = dynamic_cast<TGtkWindow*>(&owner);
    if (!window) {
        return false;
    }
    const auto key = std::make_pair(owner.Handle(), record.Id);
    if (FIcons.count(key)) {
        return false; // NIM_ADD of an icon that exists fails
    }
    // The icon as a loadable icon, not a pixbuf: GTK loads it at the tray's
    // size times the scale factor (at 2 a drawing twice as dense), which it
    // does not for a pixbuf.
    const auto png = FPictures.Bytes("AppIconImage");
    GtkStatusIcon* status = nullptr;
    if (!png.empty()) {
        TGBytesPtr bytes(g_bytes_new_static(png.data(), png.size()));
        TGObjectPtr<GIcon> gicon(g_bytes_icon_new(bytes.get()));
        status = gtk_status_icon_new_from_gicon(gicon.get());
    } else {
        status = gtk_status_icon_new_from_icon_name("applications-games");
    }
    auto icon = std::make_unique<TIcon>(TIcon{TGObjectPtr<GtkStatusIcon>(status), window, window->Lifetime(), FNet});
    const std::string tip = ToUtf8(record.Tip);
    gtk_status_icon_set_tooltip_text(status, tip.c_str());
    gtk_status_icon_set_title(status, tip.c_str());
    g_signal_connect(status, "button-press-event", G_CALLBACK(PressThunk), icon.get());
    gtk_status_icon_set_visible(status, TRUE);
    FIcons.emplace(key, std::move(icon));
    return true;
}

bool TGtkTray::Remove(IWindow& owner, std::uint32_t id)
{
    auto found = FIcons.find(std::make_pair(owner.Handle(), id));
    if (found == FIcons.end()) {
        return false;
    }
    GtkStatusIcon* status = found->second->Icon.get();
    g_signal_handlers_disconnect_by_data(status, found->second.get());
    gtk_status_icon_set_visible(status, FALSE);
    FIcons.erase(found);
    return true;
}

bool TGtkTray::HostAvailable() const
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display) {
        return false;
    }
    if (!GDK_IS_X11_DISPLAY(display)) {
        return true; // other display servers bring their own host
    }
    // A system tray (XEmbed) owns the manager selection of the screen.
    GdkScreen* screen = gdk_display_get_default_screen(display);
    const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(gdk_x11_screen_get_screen_number(screen));
    Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
    return XGetSelectionOwner(xdisplay, gdk_x11_get_xatom_by_name_for_display(display, selection.c_str())) != None;
}

G_GNUC_END_IGNORE_DEPRECATIONS
