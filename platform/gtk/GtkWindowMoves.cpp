// The GTK window's system commands (minimise, maximise, restore, close, the
// mouse-driven move and size) and the mouse presses on its own surface, which
// the logic's hit test may turn into a resize.
#include "platform/gtk/GtkWindow.h"

#include "platform/WinConst.h"

void TGtkWindow::StartMoveOrResize(bool move, GdkWindowEdge edge)
{
    if (!FWindow || !gtk_widget_get_visible(FWindow.get())) {
        return;
    }
    gint button = 1;
    gint rootX = FBounds.Left;
    gint rootY = FBounds.Top;
    guint32 time = GDK_CURRENT_TIME;
    GdkEvent* event = gtk_get_current_event();
    if (event && event->type == GDK_BUTTON_PRESS) {
        button = static_cast<gint>(event->button.button);
        rootX = static_cast<gint>(event->button.x_root);
        rootY = static_cast<gint>(event->button.y_root);
        time = event->button.time;
    } else {
        GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(FWindow.get()));
        gdk_device_get_position(gdk_seat_get_pointer(seat), nullptr, &rootX, &rootY);
    }
    if (event) {
        gdk_event_free(event);
    }
    if (move) {
        gtk_window_begin_move_drag(GTK_WINDOW(FWindow.get()), button, rootX, rootY, time);
    } else {
        gtk_window_begin_resize_drag(GTK_WINDOW(FWindow.get()), edge, button, rootX, rootY, time);
    }
}

void TGtkWindow::DefaultSysCommand(std::uint32_t wParam, std::uint32_t)
{
    switch (wParam & 0xFFF0) {
    case WinConst::ScMove:
        StartMoveOrResize(true, GDK_WINDOW_EDGE_SOUTH_EAST);
        break;
    case WinConst::ScSize: {
        // The low bits name the edge; anything else drags the bottom-right corner.
        const std::uint32_t side = wParam & 0xF;
        StartMoveOrResize(false, side == WinConst::WmszRight    ? GDK_WINDOW_EDGE_EAST
                                 : side == WinConst::WmszBottom ? GDK_WINDOW_EDGE_SOUTH
                                                                : GDK_WINDOW_EDGE_SOUTH_EAST);
        break;
    }
    case WinConst::ScMinimize:
        SetState(TWindowState::Minimized);
        break;
    case WinConst::ScMaximize:
        SetState(TWindowState::Maximized);
        break;
    case WinConst::ScRestore:
        SetState(FState == TWindowState::Minimized ? FStateBeforeMinimize : TWindowState::Normal);
        break;
    case WinConst::ScClose:
        Close();
        break;
    default:
        break;
    }
}

void TGtkWindow::SendSysCommand(std::uint32_t wParam, std::uint32_t lParam)
{
    // Delivered as the window's own event, like one the window system sends.
    FNet.Run([&] { FEvents.OnSysCommand(wParam, lParam); });
}

gboolean TGtkWindow::PressThunk(GtkWidget*, GdkEventButton* event, gpointer data)
{
    auto* self = static_cast<TGtkWindow*>(data);
    if (event->type != GDK_BUTTON_PRESS) {
        return TRUE;
    }
    const TPoint screen{static_cast<int>(event->x_root), static_cast<int>(event->y_root)};
    const int hit = self->FNet.Answer([&] { return self->FEvents.OnHitTest(screen, WinConst::HtClient); },
                                      WinConst::HtClient);
    switch (hit) {
    case WinConst::HtRight:
        self->StartMoveOrResize(false, GDK_WINDOW_EDGE_EAST);
        return TRUE;
    case WinConst::HtBottom:
        self->StartMoveOrResize(false, GDK_WINDOW_EDGE_SOUTH);
        return TRUE;
    case WinConst::HtBottomRight:
        self->StartMoveOrResize(false, GDK_WINDOW_EDGE_SOUTH_EAST);
        return TRUE;
    default:
        break;
    }
    const TMouseButton button = event->button == 3   ? TMouseButton::Right
                                : event->button == 2 ? TMouseButton::Middle
                                                     : TMouseButton::Left;
    const TPoint client{screen.X - self->FBounds.Left, screen.Y - self->FBounds.Top};
    self->FNet.Run([&] { self->FEvents.OnMouseDown(button, client); });
    return TRUE;
}
