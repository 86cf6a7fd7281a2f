/*
 * Answers questions about the screen from GDK's default display. It gives the size and work area
 * of the primary monitor, or of the first monitor when none is marked primary, as well as the
 * panel strip, the active window's rectangle and the pointer position. Each method returns an
 * empty value when there is no display, monitor or active window. TaskbarRect finds the panel by
 * comparing the monitor's full geometry with its work area.
 */
#include "platform/gtk/GtkScreen.h"

#include <gtk/gtk.h>

namespace {

GdkMonitor* PrimaryMonitor()
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return nullptr;
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    // Some setups mark no monitor as primary; monitor 0 stands in then.
    return monitor ? monitor : gdk_display_get_monitor(display, 0);
}

TRect ToRect(const GdkRectangle& r)
{
    // GdkRectangle holds an origin and a size, hence FromSize rather than edges.
    return TRect::FromSize(r.x, r.y, r.width, r.height);
}

} // namespace

TSize TGtkScreen::ScreenSize() const
{
    GdkMonitor* monitor = PrimaryMonitor();
    if (!monitor)
        return {};
    GdkRectangle geometry{};
    gdk_monitor_get_geometry(monitor, &geometry);
    return {geometry.width, geometry.height};
}

TRect TGtkScreen::WorkArea() const
{
    GdkMonitor* monitor = PrimaryMonitor();
    if (!monitor)
        return {};
    GdkRectangle area{};
    gdk_monitor_get_workarea(monitor, &area);
    return ToRect(area);
}

std::optional<TRect> TGtkScreen::TaskbarRect() const
{
    // The panel is the strip of the monitor that the work area leaves out.
    GdkMonitor* monitor = PrimaryMonitor();
    if (!monitor)
        return std::nullopt;
    GdkRectangle g{};
    GdkRectangle w{};
    gdk_monitor_get_geometry(monitor, &g);
    gdk_monitor_get_workarea(monitor, &w);
    const TRect screen = ToRect(g);
    const TRect work = ToRect(w);
    // Example: a 1920x1080 screen with a work area of 1920x1040 at 0,0 has an equal left and right
    // edge and a shorter bottom. The first test below then gives the strip from 1040 to 1080
    // across the full width.
    if (work == screen)
        return std::nullopt;
    if (work.Bottom < screen.Bottom && work.Left == screen.Left && work.Right == screen.Right)
        return TRect{screen.Left, work.Bottom, screen.Right, screen.Bottom};
    if (work.Top > screen.Top && work.Left == screen.Left && work.Right == screen.Right)
        return TRect{screen.Left, screen.Top, screen.Right, work.Top};
    // Side panels are tested only after the bottom and top cases. When the work area is cut on
    // several sides, only one strip comes back.
    if (work.Left > screen.Left)
        return TRect{screen.Left, screen.Top, work.Left, screen.Bottom};
    if (work.Right < screen.Right)
        return TRect{work.Right, screen.Top, screen.Right, screen.Bottom};
    return std::nullopt;
}

std::vector<TRect> TGtkScreen::ForegroundChainClientRects() const
{
    GdkScreen* screen = gdk_screen_get_default();
    if (!screen)
        return {};
    // Deprecated without a replacement in GTK 3; the window manager's _NET_ACTIVE_WINDOW.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GdkWindow* active = gdk_screen_get_active_window(screen);
    G_GNUC_END_IGNORE_DEPRECATIONS
    if (!active)
        return {};
    int x = 0;
    int y = 0;
    gdk_window_get_origin(active, &x, &y);
    const TRect client = TRect::FromSize(x, y, gdk_window_get_width(active), gdk_window_get_height(active));
    // gdk_screen_get_active_window hands out a new reference, which is dropped once the size has
    // been read.
    g_object_unref(active);
    // Only the active window itself is returned, as a single rectangle in screen coordinates.
    return {client};
}

TPoint TGtkScreen::CursorPos() const
{
    GdkDisplay* display = gdk_display_get_default();
    if (!display)
        return {};
    int x = 0;
    int y = 0;
    // This reads the position of the default seat's pointer in screen coordinates. The screen
    // argument is not needed.
    gdk_device_get_position(gdk_seat_get_pointer(gdk_display_get_default_seat(display)), nullptr, &x, &y);
    return {x, y};
}
