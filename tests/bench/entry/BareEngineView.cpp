// The benchmark's floor: one window holding one web view of the address given
// and nothing else, set up the way the launcher sets up that kind of page (the
// launcher's web context, the same rendering choice, GL in GDK only with a GPU). What
// it costs is what the engine itself costs; the launcher's figures are
// compared with it.
//
//   zv_bare_engine_view <address> [--game] [--size WxH]
//     --game   drawn as the launcher draws its game view (else as its login page)
//     --size   the window's size (default 632x368, the login view's)
//   zv_bare_engine_view --rendering
//     prints what the machine's GL and kernel drivers say and the game view's
//     settings chosen from that, and exits
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gtk/WebKitRendering.h"
#include "platform/gtk/WebKitSession.h"

namespace {

int PrintRendering()
{
    const std::vector<std::string> drivers = DrmDriverNames();
    std::string names;
    for (const std::string& driver : drivers)
        names += (names.empty() ? "" : ", ") + driver;
    const TGlRenderer gl = ProbeGlRenderer();
    const TRenderingSettings game = ChooseRendering(TViewKind::Game, gl, ReadRenderingEnvironment());
    std::printf("drm drivers: %s\nhardware GL expected: %s\nGL vendor: %s\nGL renderer: %s\nsoftware renderer: %s\n"
                "game view: compositing %s, WebGL %s, canvas acceleration %s\n",
                names.empty() ? "(none)" : names.c_str(), MayHaveHardwareGl(drivers) ? "yes" : "no", gl.Vendor.c_str(),
                gl.Renderer.c_str(), IsSoftwareRenderer(gl) ? "yes" : "no", game.AcceleratedCompositing ? "on" : "off",
                game.WebGL ? "on" : "off", game.CanvasAcceleration ? "on" : "off");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--rendering") == 0)
        return PrintRendering();
    if (!MayHaveHardwareGl(DrmDriverNames()))
        g_setenv("GDK_GL", "disable", FALSE);
    if (!gtk_init_check(&argc, &argv)) {
        g_printerr("cannot open display\n");
        return 1;
    }
    const char* address = nullptr;
    TViewKind kind = TViewKind::Page;
    int width = 632, height = 368;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--game") == 0) {
            kind = TViewKind::Game;
        } else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2)
                width = 0;
        } else {
            address = argv[i];
        }
    }
    if (!address || width <= 0 || height <= 0) {
        g_printerr("usage: %s <address> [--game] [--size WxH]\n", argv[0]);
        return 2;
    }
    // The launcher's own web context: persistent data in the user's data
    // folder, its cache model, the proxy of the environment.
    TWebKitSession session;
    WebKitWebContext* context = session.Context();
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), width, height);
    WebKitSettings* settings = webkit_settings_new();
    const TGlRenderer gl = kind == TViewKind::Game ? ProbeGlRenderer() : TGlRenderer{};
    ApplyRendering(settings, ChooseRendering(kind, gl, ReadRenderingEnvironment()));
    GtkWidget* view =
        GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings, nullptr));
    g_object_unref(settings);
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), address);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
