// The window contract kept by the GTK window on a real X display.
#include "GtkTestSupport.h"
#include "contract/WindowContract.h"
#include "platform/IWindow.h"

class TGtkWindowDriver {
public:
    bool Available() const { return GtkTestPorts() != nullptr; }
    std::unique_ptr<IWindow> NewWindow(const TWindowParams& params, IWindowEvents& events)
    {
        return GtkTestPorts()->Windows->NewWindow(params, events);
    }
    void PumpFor(std::chrono::milliseconds time) { ::PumpFor(time); }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Gtk, WindowContract, TGtkWindowDriver);
