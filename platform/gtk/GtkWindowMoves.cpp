// The GTK window's system commands (minimise, maximise, restore, close, the
// mouse-driven move and size) and the mouse presses on its own surface, which
// the logic's hit test may turn into a resize.
#include "platform/gtk/GtkWindow.h"

// Hands the drag to the window manager. It uses the button, the screen position and the timestamp
// of the press being handled when there is one; otherwise it uses button 1, the pointer's current
// position and GDK_CURRENT_TIME. A destroyed or hidden window is left alone.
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
        // Without a button press, for example when a command comes from a menu or a key, the drag
        // starts from where the pointer is now.
        GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(FWindow.get()));
        gdk_device_get_position(gdk_seat_get_pointer(seat), nullptr, &rootX, &rootY);
    }
    // gtk_get_current_event returns a copy, which the caller must free.
    if (event) {
        gdk_event_free(event);
    }
    if (move) {
        gtk_window_begin_move_drag(GTK_WINDOW(FWindow.get()), button, rootX, rootY, time);
    } else {
        gtk_window_begin_resize_drag(GTK_WINDOW(FWindow.get()), edge, button, rootX, rootY, time);
    }
}

void TGtkWindow::DefaultSysCommand(TSysCommand command)
{
    switch (command) {
    case TSysCommand::Move:
    case TSysCommand::MoveByMouse:
        // The edge is ignored for a move.
        StartMoveOrResize(true, GDK_WINDOW_EDGE_SOUTH_EAST);
        break;
    case TSysCommand::Minimize:
        SetState(TWindowState::Minimized);
        break;
    case TSysCommand::Maximize:
        SetState(TWindowState::Maximized);
        break;
    case TSysCommand::Restore:
        // Restoring a minimised window brings back the state it had before, such as Maximized;
        // from any other state it goes back to Normal.
        SetState(FState == TWindowState::Minimized ? FStateBeforeMinimize : TWindowState::Normal);
        break;
    case TSysCommand::Close:
        Close();
        break;
    case TSysCommand::ToTray:
    case TSysCommand::Other:
        break;
    }
}

void TGtkWindow::SendSysCommand(TSysCommand command)
{
    // Delivered as the window's own event, like one the window system sends.
    FNet.Run([&] { FEvents.OnSysCommand(command); });
}

// Asks the logic's hit test first. A press on the right, bottom or bottom-right edge starts a
// resize and is not reported as a mouse down. Any other single press is reported in client
// coordinates. Double and triple clicks are swallowed, and TRUE stops GTK from passing the press
// on.
gboolean TGtkWindow::PressThunk(GtkWidget*, GdkEventButton* event, gpointer data)
{
    auto* self = static_cast<TGtkWindow*>(data);
    if (event->type != GDK_BUTTON_PRESS) {
        return TRUE;
    }
    const TPoint screen{static_cast<int>(event->x_root), static_cast<int>(event->y_root)};
    const TResizeEdge edge = self->FNet.Answer([&] { return self->FEvents.OnHitTest(screen); }, TResizeEdge::None);
    switch (edge) {
    case TResizeEdge::Right:
        self->StartMoveOrResize(false, GDK_WINDOW_EDGE_EAST);
        return TRUE;
    case TResizeEdge::Bottom:
        self->StartMoveOrResize(false, GDK_WINDOW_EDGE_SOUTH);
        return TRUE;
    case TResizeEdge::BottomRight:
        self->StartMoveOrResize(false, GDK_WINDOW_EDGE_SOUTH_EAST);
        return TRUE;
    case TResizeEdge::None:
        break;
    }
    // GDK numbers the buttons 1 left, 2 middle, 3 right; any other number is reported as Left.
    const TMouseButton button = event->button == 3   ? TMouseButton::Right
                                : event->button == 2 ? TMouseButton::Middle
                                                     : TMouseButton::Left;
    // For example, a press at screen (350, 220) on a window at (300, 200) is reported at client
    // (50, 20).
    const TPoint client{screen.X - self->FBounds.Left, screen.Y - self->FBounds.Top};
    self->FNet.Run([&] { self->FEvents.OnMouseDown(button, client); });
    return TRUE;
}
