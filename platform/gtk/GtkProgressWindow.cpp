/*
 * Builds and shows a fixed-width, always-on-top GTK window with a wrapping text line, a progress
 * bar, a detail line and one cancel button, and returns it as an IProgressWindow. The caller
 * drives it through SetProgress, where a negative fraction makes the bar pulse instead of filling.
 * Clicking the button or using the window's close box runs the caller's cancel callback and greys
 * the button, but neither closes the window. Only destroying the object takes the window away.
 * ShowGtkProgressWindow returns null when there is no default display, so callers must cope with
 * having no window.
 */
#include "platform/gtk/GtkProgressWindow.h"

#include <gtk/gtk.h>

#include "platform/gtk/GtkText.h"

namespace {

constexpr int WindowWidth = 380;

class TGtkProgressWindow final : public IProgressWindow {
public:
    explicit TGtkProgressWindow(const TProgressParams& params) : FCancel(params.Cancel)
    {
        FWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        GtkWindow* window = GTK_WINDOW(FWindow);
        gtk_window_set_title(window, ToUtf8(params.Caption).c_str());
        gtk_window_set_position(window, GTK_WIN_POS_CENTER);
        gtk_window_set_resizable(window, FALSE);
        gtk_window_set_keep_above(window, TRUE);
        // A height of -1 leaves the height to GTK, so the window grows to fit the wrapped text at
        // a width of 380.
        gtk_window_set_default_size(window, WindowWidth, -1);
        gtk_container_set_border_width(GTK_CONTAINER(FWindow), 16);

        GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 10);
        GtkWidget* text = gtk_label_new(ToUtf8(params.Text).c_str());
        gtk_label_set_xalign(GTK_LABEL(text), 0.0f);
        gtk_label_set_line_wrap(GTK_LABEL(text), TRUE);
        FBar = gtk_progress_bar_new();
        FDetail = gtk_label_new("");
        gtk_label_set_xalign(GTK_LABEL(FDetail), 0.0f);
        GtkWidget* buttons = gtk_button_box_new(GTK_ORIENTATION_HORIZONTAL);
        gtk_button_box_set_layout(GTK_BUTTON_BOX(buttons), GTK_BUTTONBOX_END);
        FButton = gtk_button_new_with_label(ToUtf8(params.CancelText).c_str());
        gtk_container_add(GTK_CONTAINER(buttons), FButton);
        gtk_box_pack_start(GTK_BOX(box), text, FALSE, FALSE, 0);
        gtk_box_pack_start(GTK_BOX(box), FBar, FALSE, FALSE, 0);
        gtk_box_pack_start(GTK_BOX(box), FDetail, FALSE, FALSE, 0);
        gtk_box_pack_start(GTK_BOX(box), buttons, FALSE, FALSE, 0);
        gtk_container_add(GTK_CONTAINER(FWindow), box);

        // The button and the window's close box both cancel; the window
        // stays until its owner closes it.
        g_signal_connect(FButton, "clicked", G_CALLBACK(&TGtkProgressWindow::OnClicked), this);
        // OnDelete returns TRUE, which stops GTK's default handler from destroying the window when
        // the close box is used.
        g_signal_connect(FWindow, "delete-event", G_CALLBACK(&TGtkProgressWindow::OnDelete), this);
        gtk_widget_show_all(FWindow);
    }
    TGtkProgressWindow(const TGtkProgressWindow&) = delete;
    TGtkProgressWindow& operator=(const TGtkProgressWindow&) = delete;
    ~TGtkProgressWindow() override
    {
        // Both handlers are disconnected before the destroy, so no click or delete signal can call
        // back into an object whose destructor has already begun.
        g_signal_handlers_disconnect_by_data(FButton, this);
        g_signal_handlers_disconnect_by_data(FWindow, this);
        gtk_widget_destroy(FWindow);
    }

    void SetProgress(double fraction, const std::wstring& detail) override
    {
        // A negative fraction means the total is unknown, and each such call moves the pulsing bar
        // one step. Any other value sets the filled share directly.
        if (fraction < 0)
            gtk_progress_bar_pulse(GTK_PROGRESS_BAR(FBar));
        else
            gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(FBar), fraction);
        // The detail line is replaced on every call, so an empty detail clears it.
        gtk_label_set_text(GTK_LABEL(FDetail), ToUtf8(detail).c_str());
    }

private:
    static void OnClicked(GtkButton*, gpointer self) { static_cast<TGtkProgressWindow*>(self)->Cancel(); }
    static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self)
    {
        static_cast<TGtkProgressWindow*>(self)->Cancel();
        return TRUE;
    }
    void Cancel()
    {
        // Greying the button stops further clicks. The close box stays live, so repeated close
        // attempts run FCancel again each time.
        gtk_widget_set_sensitive(FButton, FALSE);
        if (FCancel)
            FCancel();
    }

    // May be empty, in which case Cancel only greys the button.
    std::function<void()> FCancel;
    GtkWidget* FWindow = nullptr;
    GtkWidget* FBar = nullptr;
    GtkWidget* FDetail = nullptr;
    GtkWidget* FButton = nullptr;
};

} // namespace

std::unique_ptr<IProgressWindow> ShowGtkProgressWindow(const TProgressParams& params)
{
    // With no display there is nothing gtk_window_new could show on, so the null result is the
    // caller's cue to go without a window.
    if (!gdk_display_get_default())
        return nullptr; // nothing to show it on
    return std::make_unique<TGtkProgressWindow>(params);
}
