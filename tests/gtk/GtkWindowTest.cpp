// The GTK window backend against a real X display: the input shape of a
// layered picture and the mouse events of controls. What every window keeps
// (shows, timers, posted requests, maximised geometry, closing) is in the
// window contract (GtkWindowContractTest.cpp).
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "GtkTestSupport.h"
#include "platform/IResources.h"
#include "platform/IWindow.h"

namespace {

using namespace std::chrono_literals;

// Writes the framework's shows and the presses on the window's own surface.
class TRecorder : public IWindowEvents {
public:
    std::vector<std::string> Log;

    void OnShow() override { Log.push_back("show"); }
    void OnMouseDown(TMouseButton button, TPoint client) override
    {
        Log.push_back(std::string(button == TMouseButton::Right ? "right" : "left") + " down " +
                      std::to_string(client.X) + "," + std::to_string(client.Y));
    }
};

std::unique_ptr<IWindow> MakeWindow(const TPorts& ports, TRecorder& events, TWindowParams params)
{
    return ports.Windows->NewWindow(params, events);
}

TWindowParams Plain(TRect bounds)
{
    TWindowParams params;
    params.ClassName = L"TTestForm";
    params.Caption = L"测试";
    params.Bounds = bounds;
    params.Color = 0x95834E;
    return params;
}

TEST(GtkWindow, FullyTransparentPixelsOfTheLayeredPictureLetClicksThrough)
{
    ZV_NEED_DISPLAY();
    TRecorder events;
    // The background artwork: transparent around the panel, opaque inside it.
    const auto png = ports->Resources->Find("LoginBackImage");
    ASSERT_FALSE(png.empty());
    auto window = MakeWindow(*ports, events, Plain(TRect::FromSize(20, 30, 10, 10)));
    ASSERT_TRUE(window->SetLayeredPicture(png, 255));
    EXPECT_EQ(window->ClientSize(), (TSize{1120, 530})) << "the window takes the picture's size";
    window->Show();
    PumpFor(300ms);

    XDoTool("mousemove 23 33 click 1");   // client (3, 3): transparent corner
    XDoTool("mousemove 703 311 click 3"); // client (683, 281): the panel
    PumpUntil([&] { return !events.Log.empty() && events.Log.back() != "show"; }, 2000ms);
    PumpFor(100ms);
    EXPECT_EQ(events.Log, (std::vector<std::string>{"show", "right down 683,281"}));
}

TEST(GtkWindow, PicturesAndLabelsRaiseTheirMouseEventsAndLabelsSizeToTheirText)
{
    ZV_NEED_DISPLAY();
    TRecorder events;
    auto window = MakeWindow(*ports, events, Plain(TRect::FromSize(50, 50, 400, 120)));
    std::vector<std::string> log;
    TPictureParams picture;
    picture.Bounds = TRect::FromSize(10, 10, 40, 30);
    picture.Resource = "LinkPayImage";
    picture.AutoSize = true;
    picture.Events.Click = [&] { log.push_back("click"); };
    picture.Events.DblClick = [&] { log.push_back("dblclick"); };
    picture.Events.MouseDown = [&](TMouseButton b) { log.push_back(b == TMouseButton::Left ? "down" : "down other"); };
    picture.Events.MouseUp = [&](TMouseButton b) { log.push_back(b == TMouseButton::Left ? "up" : "up other"); };
    IPicture* pay = window->AddPicture(picture);
    EXPECT_EQ(pay->Bounds(), TRect::FromSize(10, 10, 59, 19)) << "auto-size takes the picture's 59 x 19";

    TLabelParams label;
    label.Position = {80, 10};
    label.MaxWidth = 120;
    label.Caption = L"武林";
    ILabel* title = window->AddLabel(label);
    const int shortWidth = title->Bounds().Width();
    EXPECT_GT(shortWidth, 10);
    EXPECT_LT(shortWidth, 120);
    title->SetCaption(L"武林 - S12 区 · 风云再起 · 一个很长很长的标题文字");
    EXPECT_EQ(title->Bounds().Width(), 120) << "cut at the maximum width";
    EXPECT_EQ(title->Bounds().Left, 80);

    window->Show();
    PumpFor(300ms);
    XDoTool("mousemove 70 65 click 1"); // on the picture
    XDoTool("mousemove 70 65 click 3");
    XDoTool("mousemove 70 65 click --repeat 2 --delay 60 1");
    XDoTool("mousedown 1 mousemove 300 100 mouseup 1"); // pressed on it, released elsewhere
    XDoTool("mousemove 300 100 click 1");               // not on it: the window's own surface
    PumpUntil([&] { return events.Log.size() >= 2; }, 2000ms);
    EXPECT_EQ(log, (std::vector<std::string>{"down", "click", "up", "down other", "up other", "down", "click", "up",
                                             "down", "dblclick", "up", "down", "up"}));
    EXPECT_EQ(events.Log, (std::vector<std::string>{"show", "left down 250,50"}));
}

TEST(GtkWindow, TraitsGiveATaskbarButtonAsTheyDoOnWindows)
{
    ZV_NEED_DISPLAY();
    TRecorder events;
    auto owner = MakeWindow(*ports, events, Plain(TRect::FromSize(0, 0, 40, 40)));
    TWindowTraits tool;
    tool.ToolWindow = true;
    TWindowTraits forced = tool;
    forced.TaskbarButton = true;
    const struct {
        const char* Name;
        bool Owned;
        TWindowTraits Traits;
        bool Button;
    } cases[] = {
        {"unowned", false, {}, true},
        {"tool window", false, tool, false},
        {"tool window with a button", false, forced, true},
        {"owned", true, {}, false},
        {"owned with a button", true, forced, true},
    };
    for (const auto& c : cases) {
        TWindowParams params = Plain(TRect::FromSize(0, 0, 40, 40));
        params.Owner = c.Owned ? owner.get() : nullptr;
        auto window = MakeWindow(*ports, events, params);
        window->SetTraits(c.Traits);
        auto* native = GTK_WINDOW(reinterpret_cast<GtkWidget*>(window->Handle()));
        EXPECT_EQ(gtk_window_get_skip_taskbar_hint(native) != FALSE, !c.Button) << c.Name;
        EXPECT_EQ(window->Traits(), c.Traits) << c.Name;
    }
}

} // namespace
