// The navigation decision's contract kept by the WebKitGTK browser: it holds
// the engine's policy decision until the window answers.
#include "GtkTestSupport.h"
#include "contract/NavigationContract.h"
#include "platform/IWindow.h"

namespace {

class TQuietWindow : public IWindowEvents {};

class TWebKitNavigationDriver {
public:
    static constexpr bool Waits = true;

    bool Available() const { return GtkTestPorts() != nullptr; }
    std::unique_ptr<IBrowser> NewBrowser()
    {
        if (!FWindow) {
            TWindowParams params;
            params.ClassName = L"TTestForm";
            params.Bounds = TRect::FromSize(30, 30, 500, 400);
            FWindow = GtkTestPorts()->Windows->NewWindow(params, FEvents);
            FWindow->Show();
        }
        return GtkTestPorts()->Browsers->NewBrowser(*FWindow, TRect::FromSize(10, 10, 400, 300),
                                                    BrowserSettings::Announcement);
    }
    // Nothing listens on the discard port: a navigation that goes ahead fails at once.
    std::wstring Target() const { return L"http://127.0.0.1:9/zv-contract.html"; }
    void PumpFor(std::chrono::milliseconds time) { ::PumpFor(time); }

private:
    TQuietWindow FEvents;
    std::unique_ptr<IWindow> FWindow;
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(WebKit, NavigationContract, TWebKitNavigationDriver);
