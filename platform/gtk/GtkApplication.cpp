#include "platform/gtk/GtkApplication.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>

#include "platform/gtk/GtkText.h"
#include "platform/gtk/GtkWindow.h"

TGtkApplication::TGtkApplication()
{
    const int signals[] = {SIGTERM, SIGINT};
    for (std::size_t i = 0; i < std::size(signals); ++i) {
        FEndRequests[i] = {this, signals[i], 0};
        FEndRequests[i].Source = g_unix_signal_add(signals[i], &TGtkApplication::EndRequested, &FEndRequests[i]);
    }
}

TGtkApplication::~TGtkApplication()
{
    for (const TEndRequest& request : FEndRequests)
        if (request.Source)
            g_source_remove(request.Source);
    if (FEndDeadline)
        g_source_remove(FEndDeadline);
}

gboolean TGtkApplication::EndRequested(gpointer data)
{
    auto& request = *static_cast<TEndRequest*>(data);
    const auto endNow = [](gpointer signal) {
        const int number = *static_cast<const int*>(signal);
        std::signal(number, SIG_DFL);
        std::raise(number);
    };
    if (request.Application->FRunning) {
        request.Application->Terminate();
        // A window that waits for the player (a message box has a loop of its
        // own) does not hold the end up for long.
        if (!request.Application->FEndDeadline)
            request.Application->FEndDeadline = g_timeout_add_once(5000, endNow, &request.Signal);
        return G_SOURCE_CONTINUE;
    }
    // Outside the main loop (the start-up steps, their waits for the player):
    // the request's own end, now that no event handler is half-way.
    endNow(&request.Signal);
    return G_SOURCE_CONTINUE;
}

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
