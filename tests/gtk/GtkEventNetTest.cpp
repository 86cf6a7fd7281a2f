// Errors raised by handlers stop where the GTK backend's events enter the
// logic: each is shown as the framework's error box shows a handler's error,
// and the same event source goes on delivering afterwards.
#include <cctype>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "GtkTestSupport.h"
#include "common/EventNet.h"
#include "fakes/FakeServices.h"
#include "platform/IScreen.h"
#include "platform/gtk/GtkPictures.h"
#include "platform/gtk/GtkUiDispatcher.h"
#include "platform/gtk/GtkWindow.h"

namespace {

using namespace std::chrono_literals;

// A handler that fails on its first run and counts the runs after it.
struct TFailingOnce {
    int Runs = 0;
    void operator()()
    {
        if (Runs++ == 0) {
            throw std::runtime_error("处理失败: first run");
        }
    }
};

class TWindowHandlers final : public IWindowEvents {
public:
    std::function<void()> Handler;
    void OnTimer(std::uintptr_t) override { Handler(); }
    void OnPostedRequest(TWindowRequest) override { Handler(); }
    void OnMouseDown(TMouseButton, TPoint) override { Handler(); }
};

struct TNetScene {
    IWindow& Window;
    IUiDispatcher& Dispatcher;
    TFailingOnce& Handler;
};

struct TNetCase {
    const char* Name;
    void (*Deliver)(TNetScene& scene); // the same event twice, as the backend delivers it
};

void PrintTo(const TNetCase& netCase, std::ostream* out)
{
    *out << netCase.Name;
}

void ClickTwiceAt(int x, int y)
{
    const std::string click = "mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1";
    XDoTool(click);
    PumpFor(600ms); // the second click is no double click
    XDoTool(click);
}

const TNetCase NetCases[] = {
    {"timer", [](TNetScene& scene) { scene.Window.SetTimer(7, 20); }},
    {"posted message",
     [](TNetScene& scene) {
         scene.Window.PostRequest(TWindowRequest::ReloadGame);
         scene.Window.PostRequest(TWindowRequest::ReloadGame);
     }},
    {"press on the window's surface", [](TNetScene&) { ClickTwiceAt(200, 130); }},
    {"click on a picture",
     [](TNetScene& scene) {
         TPictureParams params;
         params.Bounds = TRect::FromSize(10, 10, 60, 20);
         params.Resource = "LinkPayImage";
         params.Events.Click = [&handler = scene.Handler] { handler(); };
         scene.Window.AddPicture(params);
         PumpFor(200ms);
         ClickTwiceAt(110, 88);
     }},
    {"step posted to the GUI thread",
     [](TNetScene& scene) {
         scene.Dispatcher.Post([&handler = scene.Handler] { handler(); });
         scene.Dispatcher.Post([&handler = scene.Handler] { handler(); });
     }},
};

class GtkEventNet : public testing::TestWithParam<TNetCase> {};

TEST_P(GtkEventNet, AHandlersErrorIsShownAndTheEventsGoOn)
{
    ZV_NEED_DISPLAY();
    TFakeDialogs boxes;
    const TEventNet net(boxes);
    TPictureStore pictures(*ports->Resources);
    TGtkWindowFactory windows(pictures, *ports->Screen, net);
    TGtkUiDispatcher dispatcher(net);
    TFailingOnce handler;
    TWindowHandlers events;
    events.Handler = [&handler] { handler(); };

    TWindowParams params;
    params.ClassName = L"TTestForm";
    params.Bounds = TRect::FromSize(80, 70, 300, 150);
    params.Color = 0x95834E;
    auto window = windows.NewWindow(params, events);
    window->Show();
    PumpFor(300ms);

    TNetScene scene{*window, dispatcher, handler};
    GetParam().Deliver(scene);
    EXPECT_TRUE(PumpUntil([&] { return handler.Runs >= 2; }, 3000ms)) << "runs: " << handler.Runs;
    EXPECT_EQ(boxes.Errors, (std::vector<std::wstring>{L"处理失败: first run"}));
    window->KillTimer(7);
}

INSTANTIATE_TEST_SUITE_P(Gtk, GtkEventNet, testing::ValuesIn(NetCases),
                         [](const testing::TestParamInfo<TNetCase>& info) {
                             std::string name;
                             for (const char* c = info.param.Name; *c; ++c) {
                                 if (std::isalnum(static_cast<unsigned char>(*c))) {
                                     name += *c;
                                 }
                             }
                             return name;
                         });

} // namespace
