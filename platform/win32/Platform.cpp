// Owns this backend's port objects and hands them out as TPorts.
#include "platform/Ports.h"
#include "platform/win32/Processes.h"
#include "platform/win32/Shortcuts.h"
#include "platform/win32/SystemRegistry.h"
#include "platform/win32/XmlParserMsxml.h"

#include "platform/win32/GdiPlusImage.h"
#include "platform/win32/Win32Application.h"
#include "common/EventNet.h"
#include "platform/win32/Win32Dialogs.h"
#include "platform/win32/Win32Menu.h"
#include "platform/win32/Win32Resources.h"
#include "platform/win32/Win32Screen.h"
#include "platform/win32/Win32Shell.h"
#include "platform/win32/Win32Tray.h"
#include "platform/win32/Win32UiDispatcher.h"
#include "platform/win32/Win32Window.h"
#include "platform/win32/browser/BrowserFactory.h"
#include "platform/win32/browser/WebBrowserEngine.h"
#include "platform/SystemServices.h"
#include "platform/win32/ComApartment.h"

namespace {

class TPlatform final : public IPlatform {
public:
    TPlatform(int argc, char** argv) : FSystem(CreateSystemServices(argc, argv))
    {
        FPorts.Shortcuts = &FShortcuts;
        FPorts.Processes = &FProcesses;
        FPorts.Registry = &FRegistry;
        FPorts.Resources = &FResources;
        FPorts.Application = &FApplication;
        FPorts.Dispatcher = &FDispatcher;
        FPorts.Dialogs = &FDialogs;
        FPorts.Windows = &FWindows;
        FPorts.Menus = &FMenus;
        FPorts.Tray = &FTray;
        FPorts.Screen = &FScreen;
        FPorts.Shell = &FShell;
        FPorts.Xml = &FXml;
        FPorts.Browsers = &FBrowsers;
        FApplication.SetPreTranslator(&FBrowsers);
        FSystem->FillPorts(FPorts);
        FBrowsers.SetLog(*FPorts.Log);
    }
    const TPorts& Ports() const override { return FPorts; }

private:
    TComApartment FCom; // the GUI thread is a single-threaded apartment; first in, last out
    // Next: its engine writes the pages' document mode before any other part
    // of the program could load the page engine, which reads it only then.
    TWinBrowserFactory FBrowsers{NewWebBrowserEngine()};
    TWinShortcuts FShortcuts;
    TWinProcesses FProcesses;
    TWinSystemRegistry FRegistry;
    // Windows: GDI+ outlives every picture; the dispatcher and the tray own
    // hidden windows of the GUI thread.
    TGdiPlusSession FGdiPlus;
    TWin32Resources FResources;
    TWin32Application FApplication;
    TWin32Dialogs FDialogs{FApplication};
    TEventNet FNet{FDialogs}; // every event of the windows and the dispatcher enters the logic through it
    TWin32UiDispatcher FDispatcher{FApplication, FNet};
    TWin32WindowFactory FWindows{FResources, FNet};
    TWin32MenuFactory FMenus{FDispatcher};
    TWin32Tray FTray;
    TWin32Screen FScreen;
    TWin32Shell FShell;
    TMsxmlParser FXml;
    TPorts FPorts;
    std::unique_ptr<ISystemServices> FSystem;
};

} // namespace

std::unique_ptr<IPlatform> CreatePlatform(int argc, char** argv)
{
    return std::make_unique<TPlatform>(argc, argv);
}
