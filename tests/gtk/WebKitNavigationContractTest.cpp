// The navigation decision's contract kept by the WebKitGTK browser: it holds
// the engine's policy decision until the window answers.
#include <filesystem>
#include <fstream>
#include <string>

#include "GtkTestSupport.h"
#include "common/TextUtf8.h"
#include "contract/NavigationContract.h"
#include "platform/IWindow.h"

namespace {

class TQuietWindow : public IWindowEvents {};

class TWebKitNavigationDriver {
public:
    static constexpr bool Waits = true;

    bool Available() const { return GtkTestPorts() != nullptr && FServer.Port() != 0; }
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
    // A page of the local server.
    std::wstring Target() const
    {
        return FromUtf8("http://127.0.0.1:" + std::to_string(FServer.Port()) + "/contract.html");
    }
    void PumpFor(std::chrono::milliseconds time) { ::PumpFor(time); }

private:
    static std::string PageFolder()
    {
        const auto folder = std::filesystem::path(ZV_BINARY_DIR) / "gtk-contract-pages";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "contract.html") << "<!doctype html><title>contract</title>page";
        return folder.string();
    }

    TLocalHttpServer FServer{PageFolder()};
    TQuietWindow FEvents;
    std::unique_ptr<IWindow> FWindow;
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(WebKit, NavigationContract, TWebKitNavigationDriver);
