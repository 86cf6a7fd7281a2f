// The user-interface ports of this backend (windows, menus, tray, screen,
// dialogs, shell, dispatcher, application, browsers), made together because
// they share the picture store and the application.
#pragma once

#include <memory>

struct TPorts;
class IResources;
class IDiagnosticsLog;

class TGtkUiPorts {
public:
    // Made on the GUI thread after GTK has been initialised.
    TGtkUiPorts(const IResources& resources, IDiagnosticsLog& log);
    ~TGtkUiPorts();
    // Fills the user-interface members of the ports.
    void Fill(TPorts& ports) const;

private:
    struct TParts;
    std::unique_ptr<TParts> FParts;
};
