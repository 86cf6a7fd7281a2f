/*
 * Shows message boxes as modal GTK dialogs kept above whichever top-level window is active. When
 * there is no display, it prints the text to stderr and returns a fixed answer instead.
 * ShowMessage and ShowError are single-button boxes captioned with the application title.
 * ShowProgress hands the progress window a copy of its parameters whose cancel handler is wrapped
 * by an event net built from this object.
 */
#include "platform/gtk/GtkDialogs.h"

#include <gtk/gtk.h>

#include <cstdio>

#include "common/EventNet.h"
#include "platform/IApplication.h"
#include "platform/gtk/GtkProgressWindow.h"
#include "platform/gtk/GtkText.h"

namespace {

GtkMessageType TypeOf(TMsgIcon icon)
{
    switch (icon) {
    case TMsgIcon::Information:
        return GTK_MESSAGE_INFO;
    case TMsgIcon::Question:
        return GTK_MESSAGE_QUESTION;
    case TMsgIcon::Warning:
        return GTK_MESSAGE_WARNING;
    case TMsgIcon::Error:
        return GTK_MESSAGE_ERROR;
    // None falls through to GTK_MESSAGE_OTHER, which shows no icon.
    case TMsgIcon::None:
        break;
    }
    return GTK_MESSAGE_OTHER;
}

// The window that is active now, so the box stays above it; none before any window exists.
GtkWindow* ActiveWindow()
{
    // If several windows report active, the last one in the list wins. Null means the box gets no
    // parent.
    GtkWindow* active = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next) {
        if (gtk_window_is_active(GTK_WINDOW(item->data))) {
            active = GTK_WINDOW(item->data);
        }
    }
    // Only the list is freed here; the windows in it are not.
    g_list_free(toplevels);
    return active;
}

} // namespace

TMsgResult TGtkDialogs::ShowMessageBox(const TMessageBoxParams& params)
{
    const bool twoButtons = params.Buttons == TMsgButtons::OkCancel;
    if (!gdk_display_get_default()) {
        // No display to ask on: say it on the terminal and take the harmless answer.
        std::fprintf(stderr, "%s: %s\n", ToUtf8(params.Caption).c_str(), ToUtf8(params.Text).c_str());
        // For example, an OkCancel box answers Cancel and an Ok box answers Ok.
        return twoButtons ? TMsgResult::Cancel : TMsgResult::Ok;
    }
    // The text goes through "%s", so percent signs in it are not read as format codes. With
    // GTK_BUTTONS_NONE the buttons are added below.
    GtkWidget* dialog = gtk_message_dialog_new(ActiveWindow(), GTK_DIALOG_MODAL, TypeOf(params.Icon), GTK_BUTTONS_NONE,
                                               "%s", ToUtf8(params.Text).c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), ToUtf8(params.Caption).c_str());
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    gtk_dialog_add_button(GTK_DIALOG(dialog), "确定", GTK_RESPONSE_OK);
    if (twoButtons) {
        gtk_dialog_add_button(GTK_DIALOG(dialog), "取消", GTK_RESPONSE_CANCEL);
    }
    // DefaultButton 2 selects cancel only on a two-button box; any other value selects OK.
    gtk_dialog_set_default_response(GTK_DIALOG(dialog),
                                    twoButtons && params.DefaultButton == 2 ? GTK_RESPONSE_CANCEL : GTK_RESPONSE_OK);
    // Blocks in a nested main loop until a response; the dialog is destroyed right after.
    const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    // Closing the box counts as its cancel button (or OK when it has only that).
    if (response == GTK_RESPONSE_OK) {
        return TMsgResult::Ok;
    }
    return twoButtons ? TMsgResult::Cancel : TMsgResult::Ok;
}

void TGtkDialogs::ShowMessage(const std::wstring& text)
{
    // The fields are caption, text, buttons, icon and default button.
    ShowMessageBox({FApplication.Title(), text, TMsgButtons::Ok, TMsgIcon::None, 1});
}

void TGtkDialogs::ShowError(const std::wstring& text)
{
    ShowMessageBox({FApplication.Title(), text, TMsgButtons::Ok, TMsgIcon::Error, 1});
}

std::unique_ptr<IProgressWindow> TGtkDialogs::ShowProgress(const TProgressParams& params)
{
    TProgressParams guarded = params;
    // The progress window gets the caller's cancel handler as wrapped by a net built on this
    // object, not the handler itself.
    guarded.Cancel = TEventNet(*this).Wrap(params.Cancel);
    return ShowGtkProgressWindow(guarded);
}
