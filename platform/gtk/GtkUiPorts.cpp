/*
 * Builds every GTK user-interface port of this backend together in one TParts and lends out
 * pointers to them through Fill. TParts owns all of them, so the pointers written by Fill stay
 * valid only as long as the TGtkUiPorts object lives.
 */
#include "platform/gtk/GtkUiPorts.h"

#include <glib.h>

#include "common/EventNet.h"

#include "platform/Ports.h"
#include "platform/gtk/GtkApplication.h"
#include "platform/gtk/GtkDialogs.h"
#include "platform/gtk/GtkMenu.h"
#include "platform/gtk/GtkPictures.h"
#include "platform/gtk/GtkScreen.h"
#include "platform/gtk/GtkShell.h"
#include "platform/gtk/GtkTray.h"
#include "platform/gtk/GtkUiDispatcher.h"
#include "platform/gtk/GtkWindow.h"
#include "platform/gtk/WebKitBrowser.h"

struct TGtkUiPorts::TParts {
    // Members are built in declaration order, not in the order of this list: Pictures,
    // Application, Screen, Dialogs and Net come first, then the rest. Dialogs takes Application,
    // Net takes Dialogs, and Windows takes Pictures, Screen and Net, each of them declared
    // earlier. Reordering the declarations would hand a constructor an object that has not been
    // built yet. Destruction runs in reverse, so Browsers goes first.
    TParts(const IResources& resources, IDiagnosticsLog& log)
        : Pictures(resources), Dialogs(Application), Net(Dialogs), Windows(Pictures, Screen, Net), Menus(Net),
          Tray(Pictures, Net), Dispatcher(Net), Browsers(Application, Net, log)
    {}
    TPictureStore Pictures;
    TGtkApplication Application;
    TGtkScreen Screen;
    TGtkDialogs Dialogs;
    TEventNet Net; // every event of these ports enters the logic through it
    TGtkWindowFactory Windows;
    TGtkMenuFactory Menus;
    TGtkTray Tray;
    TGtkShell Shell;
    TGtkUiDispatcher Dispatcher;
    TWebKitBrowserFactory Browsers;
};

TGtkUiPorts::TGtkUiPorts(const IResources& resources, IDiagnosticsLog& log)
{
    FParts = std::make_unique<TParts>(resources, log);
}

TGtkUiPorts::~TGtkUiPorts() = default;

// Only the user-interface members of ports are written; the others are left as they were.
void TGtkUiPorts::Fill(TPorts& ports) const
{
    ports.Application = &FParts->Application;
    ports.Dialogs = &FParts->Dialogs;
    ports.Windows = &FParts->Windows;
    ports.Menus = &FParts->Menus;
    ports.Tray = &FParts->Tray;
    ports.Screen = &FParts->Screen;
    ports.Shell = &FParts->Shell;
    ports.Dispatcher = &FParts->Dispatcher;
    ports.Browsers = &FParts->Browsers;
}
