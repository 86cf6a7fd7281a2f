#include "platform/gtk/GtkApplication.h"

#include <gtk/gtk.h>

#include "platform/gtk/GtkText.h"
#include "platform/gtk/GtkWindow.h"

void TGtkApplication::SetTitle(const std::wstring& title)
{
    FTitle = title;
    g_set_application_name(ToUtf8(title).c_str());
}

void TGtkApplication::Run(IWindow* mainWindow)
{
    gulong closedHandler = 0;
    GtkWidget* native = nullptr;
    if (auto* window = dynamic_cast<TGtkWindow*>(mainWindow)) {
        native = window->NativeWindow();
        if (native) {
            // Closing the main window ends the application.
            g_object_ref(native);
            closedHandler = g_signal_connect(
                native, "destroy",
                G_CALLBACK(+[](GtkWidget*, gpointer self) { static_cast<TGtkApplication*>(self)->Terminate(); }), this);
        }
        if (!FTerminated)
            mainWindow->Show();
    }
    if (!FTerminated) {
        FRunning = true;
        gtk_main();
        FRunning = false;
    }
    if (native) {
        if (closedHandler)
            g_signal_handler_disconnect(native, closedHandler);
        g_object_unref(native);
    }
}

void TGtkApplication::Terminate()
{
    if (FTerminated)
        return;
    FTerminated = true;
    if (FRunning)
        gtk_main_quit();
}
