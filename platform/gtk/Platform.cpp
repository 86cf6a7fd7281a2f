// Owns this backend's port objects and hands them out as TPorts.
#include <gtk/gtk.h>

#include "platform/Ports.h"
#include "platform/gtk/GtkResources.h"
#include "platform/gtk/GtkUiPorts.h"
#include "platform/gtk/Processes.h"
#include "platform/gtk/Shortcuts.h"
#include "platform/gtk/SystemRegistry.h"
#include "platform/gtk/WebKitRendering.h"
#include "platform/gtk/XmlParserLibxml.h"
#include "platform/SystemServices.h"

namespace {

class TPlatform final : public IPlatform {
public:
    TPlatform(int argc, char** argv) : FSystem(CreateSystemServices(argc, argv))
    {
        // Without a GPU nothing here draws with OpenGL (every page is drawn
        // without accelerated compositing), so GDK need not load the GL driver
        // at start-up, which takes longer than the rest of its set-up. The
        // engine is told the same (compositing off, what it settles on once
        // GDK has no GL), so that it does not try GL through GDK itself and
        // warn on the terminal that it could not. With a GPU, GL stays on:
        // the engine composites the game view only when GDK has GL. A value
        // the user set wins.
        if (!MayHaveHardwareGl(DrmDriverNames()) && !g_getenv("GDK_GL")) {
            g_setenv("GDK_GL", "disable", TRUE);
            if (!g_getenv("WEBKIT_DISABLE_COMPOSITING_MODE") && !g_getenv("WEBKIT_FORCE_COMPOSITING_MODE"))
                g_setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", TRUE);
        }
        // Once per process; without a display the program still runs its
        // non-window modes (message boxes then go to the terminal).
        gtk_init_check(&argc, &argv);
        FPorts.Shortcuts = &FShortcuts;
        FPorts.Processes = &FProcesses;
        FPorts.Registry = &FRegistry;
        FPorts.Xml = &FXml;
        FPorts.Resources = &FResources;
        FSystem->FillPorts(FPorts);
        FUi = std::make_unique<TGtkUiPorts>(FResources, *FPorts.Log);
        FUi->Fill(FPorts);
    }
    const TPorts& Ports() const override { return FPorts; }

private:
    TLinuxShortcuts FShortcuts;
    TLinuxProcesses FProcesses;
    TLinuxSystemRegistry FRegistry;
    TLibxmlParser FXml;
    TPorts FPorts;
    TGtkResources FResources;
    std::unique_ptr<TGtkUiPorts> FUi;
    std::unique_ptr<ISystemServices> FSystem;
};

} // namespace

std::unique_ptr<IPlatform> CreatePlatform(int argc, char** argv)
{
    return std::make_unique<TPlatform>(argc, argv);
}
