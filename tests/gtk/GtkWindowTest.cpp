// The GTK window backend against a real X display: framework show versus raw
// show, timers, posted messages, maximised geometry, closing, the input shape
// of a layered picture and the mouse events of controls.
#include <string>
#include <vector>

#include "GtkTestSupport.h"
#include "platform/IResources.h"
#include "platform/IWindow.h"
#include "platform/WinConst.h"

namespace {

using namespace std::chrono_literals;

class TRecorder : public IWindowEvents {
public:
    std::vector<std::string> Log;
    IWindow* Window = nullptr;
    int TicksBeforeKill = 3;

    void OnShow() override { Log.push_back("show"); }
    void OnClose() override { Log.push_back("close"); }
    void OnTimer(std::uintptr_t id) override
    {
        Log.push_back("timer " + std::to_string(id));
        if (--TicksBeforeKill == 0) Window->KillTimer(id);
    }
    void OnPostedMessage(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam) override
    {
        Log.push_back("posted " + std::to_string(message) + " " + std::to_string(wParam) + " " + std::to_string(lParam));
    }
    void OnMouseDown(TMouseButton button, TPoint client) override
    {
        Log.push_back(std::string(button == TMouseButton::Right ? "right" : "left") + " down " +
                      std::to_string(client.X) + "," + std::to_string(client.Y));
    }
    void OnGetMinMaxInfo(TMinMaxInfo& info) override
    {
        info.MaxSize = {800, 500};
        info.MaxPosition = {10, 20};
    }
};

std::unique_ptr<IWindow> MakeWindow(const TPorts& ports, TRecorder& events, TWindowParams params)
{
    auto window = ports.Windows->NewWindow(params, events);
    events.Window = window.get();
    return window;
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

TEST(GtkWindow, FrameworkShowRunsTheHandlerOnlyWhenTheFlagWasFalse)
{
    ZV_NEED_DISPLAY();
    TRecorder events;
    auto window = MakeWindow(*ports, events, Plain(TRect::FromSize(40, 40, 300, 200)));
    EXPECT_FALSE(window->Visible());
    EXPECT_FALSE(window->NativeVisible());

    window->Show();
    window->Show();                                  // flag already set: no second handler run
    EXPECT_TRUE(window->Visible());
    EXPECT_TRUE(window->NativeVisible());
    window->RawShow(TRawShow::Hide);                 // native only: the flag stays
    EXPECT_TRUE(window->Visible());
    EXPECT_FALSE(window->NativeVisible());
    window->Hide();
    window->RawShow(TRawShow::ShowNoActivate);       // visible without the framework
    EXPECT_FALSE(window->Visible());
    EXPECT_TRUE(window->NativeVisible());
    window->Show();                                  // flag false again: the handler runs
    EXPECT_EQ(events.Log, (std::vector<std::string>{"show", "show"}));
}

TEST(GtkWindow, TimersRepeatUntilKilledFromTheirOwnExpiryAndPostedMessagesWaitForTheCaller)
{
    ZV_NEED_DISPLAY();
    TRecorder events;
    auto window = MakeWindow(*ports, events, Plain(TRect::FromSize(40, 40, 200, 100)));
    window->SetTimer(77, 10);
    window->PostToSelf(WM_RELOADGAME, 1, 2);
    events.Log.push_back("returned");
    PumpFor(250ms);
    EXPECT_EQ(events.Log, (std::vector<std::string>{"returned", "posted 1025 1 2", "timer 77", "timer 77", "timer 77"}));

    // After the close nothing more is delivered, and calls on the window are harmless.
    events.Log.clear();
    events.TicksBeforeKill = 100;
    window->SetTimer(5, 10);
    window->Close();
    window->PostToSelf(WM_RELOADGAME, 0, 0);
    window->Show();
    window->SetBounds(TRect::FromSize(0, 0, 10, 10));
    PumpFor(100ms);
    EXPECT_EQ(events.Log, (std::vector<std::string>{"close"}));
    EXPECT_FALSE(window->NativeVisible());
}

TEST(GtkWindow, MaximisedGeometryComesFromTheMinMaxAnswerAndRestoreGoesBack)
{
    ZV_NEED_DISPLAY();
    TRecorder events;
    const TRect normal = TRect::FromSize(100, 60, 320, 240);
    auto window = MakeWindow(*ports, events, Plain(normal));
    window->Show();
    window->SetState(TWindowState::Maximized);
    EXPECT_EQ(window->State(), TWindowState::Maximized);
    EXPECT_EQ(window->Bounds(), TRect::FromSize(10, 20, 800, 500));
    PumpUntil([&] { return false; }, 150ms);
    EXPECT_EQ(window->Bounds(), TRect::FromSize(10, 20, 800, 500)) << "the display kept the placement";
    window->SetState(TWindowState::Normal);
    EXPECT_EQ(window->Bounds(), normal);
    EXPECT_EQ(window->ClientToScreen({5, 6}), (TPoint{105, 66}));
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

    XDoTool("mousemove 23 33 click 1");        // client (3, 3): transparent corner
    XDoTool("mousemove 703 311 click 3");      // client (683, 281): the panel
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
    XDoTool("mousemove 70 65 click 1");                 // on the picture
    XDoTool("mousemove 70 65 click 3");
    XDoTool("mousemove 70 65 click --repeat 2 --delay 60 1");
    XDoTool("mousedown 1 mousemove 300 100 mouseup 1");  // pressed on it, released elsewhere
    XDoTool("mousemove 300 100 click 1");               // not on it: the window's own surface
    PumpUntil([&] { return events.Log.size() >= 2; }, 2000ms);
    EXPECT_EQ(log, (std::vector<std::string>{"down", "click", "up", "down other", "up other", "down", "click", "up",
                                             "down", "dblclick", "up", "down", "up"}));
    EXPECT_EQ(events.Log, (std::vector<std::string>{"show", "left down 250,50"}));
}

} // namespace
