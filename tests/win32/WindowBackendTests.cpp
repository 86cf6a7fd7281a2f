// The Win32 window backend under Wine: message routing into the window events,
// the framework's visibility model, geometry in logical pixels at the run's
// DPI, layered pictures and the windowless controls.
#include <gtest/gtest.h>

#include <windows.h>

#include <stdexcept>

#include "WindowTestSupport.h"
#include "platform/win32/Dpi.h"
#include "platform/win32/GdiPlusImage.h"
#include "platform/win32/Win32Application.h"
#include "platform/win32/Win32UiDispatcher.h"
#include "platform/win32/Win32Window.h"

namespace {

// Tests the Win32 window backend end to end. A fixture builds borderless popups through the
// factory with recording events. Tests then drive them with sent and posted messages, the window's
// own methods and pumped queues. They check styles, device geometry, the event log, shown error
// boxes and screen pixels. Geometry is given in logical pixels and compared with ZvScale at
// ExpectedDpi, so each check holds at whatever DPI the run was set up for. Opaque sets the alpha
// byte of a 0xRRGGBB colour.
constexpr std::uint32_t Opaque(std::uint32_t rgb)
{
    return 0xFF000000u | rgb;
}

// Every test gets fresh members. GdiPlus is declared first, so the session is up before the
// pictures and the factory are built, and it goes after them.
class WindowBackend : public ::testing::Test {
protected:
    TGdiPlusSession GdiPlus;
    TTestPictures Pictures;
    TFakeDialogs ErrorBoxes;
    // Declared after Pictures and ErrorBoxes, so both exist while it does. A handler error caught
    // by its event net lands in ErrorBoxes.Errors, as the error test checks.
    TWin32WindowFactory Factory{Pictures, TEventNet(ErrorBoxes)};
    TRecordingEvents Events;

    // All windows built here report to the one Events, so its log gathers lines from every window
    // of the test until it is cleared.
    std::unique_ptr<IWindow> NewWindow(TRect bounds, std::uint32_t color = 0x204060)
    {
        TWindowParams params;
        params.ClassName = L"TZvTestForm";
        params.Caption = L"ZvTest";
        params.Bounds = bounds;
        params.Color = color;
        return Factory.NewWindow(params, Events);
    }
    static HWND Hwnd(const IWindow& window) { return reinterpret_cast<HWND>(window.Handle()); }
    // lParam of a point in device pixels.
    static LPARAM At(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }
    // Scales a logical point to device pixels at the run's DPI, the same conversion the backend is
    // expected to apply to incoming coordinates.
    static POINT Device(TPoint logical) { return ZvScalePoint(logical, ExpectedDpi()); }
};

// The other geometry checks compare against ExpectedDpi, so they only mean something if the window
// really runs at that DPI.
TEST_F(WindowBackend, RunsAtTheDpiTheTestWasSetUpFor)
{
    auto window = NewWindow(TRect::FromSize(100, 60, 300, 200));
    EXPECT_EQ(ZvDpiForWindow(Hwnd(*window)), ExpectedDpi());
}

TEST_F(WindowBackend, GeometryIsLogicalAndScaledToDevicePixels)
{
    auto window = NewWindow(TRect::FromSize(100, 60, 300, 200));
    const int dpi = ExpectedDpi();
    RECT device;
    GetWindowRect(Hwnd(*window), &device);
    // Only left, width and height are compared in device pixels. The full logical rectangle is
    // checked through Bounds.
    EXPECT_EQ(device.left, ZvScale(100, dpi));
    EXPECT_EQ(device.right - device.left, ZvScale(300, dpi));
    EXPECT_EQ(device.bottom - device.top, ZvScale(200, dpi));
    EXPECT_EQ(window->Bounds(), TRect::FromSize(100, 60, 300, 200));
    EXPECT_EQ(window->ClientSize(), (TSize{300, 200})); // borderless: client = window

    window->MoveTo({131, 77});
    EXPECT_EQ(window->Bounds(), TRect::FromSize(131, 77, 300, 200));
    window->SetBounds(TRect::FromSize(11, 13, 250, 151));
    EXPECT_EQ(window->Bounds(), TRect::FromSize(11, 13, 250, 151));
    // Client {5,7} plus the window origin {11,13} gives {16,20}, in logical pixels.
    EXPECT_EQ(window->ClientToScreen({5, 7}), (TPoint{16, 20}));
    // The move and resize lines come from the MoveTo and SetBounds calls above, which accumulate
    // in the log.
    EXPECT_TRUE(Events.Saw("move"));
    EXPECT_TRUE(Events.Saw("resize"));
}

TEST_F(WindowBackend, TraitsPassThroughToABorderlessPopup)
{
    TWindowParams params;
    params.ClassName = L"TZvTestForm";
    params.Bounds = TRect::FromSize(10, 10, 100, 100);
    params.Traits.SystemMenu = true;
    params.Traits.Minimizable = true;
    params.Traits.TaskbarButton = true;
    auto window = Factory.NewWindow(params, Events);
    const auto style = static_cast<std::uint32_t>(GetWindowLongW(Hwnd(*window), GWL_STYLE));
    // WS_CAPTION and WS_THICKFRAME are in the mask, so they must be clear while the three
    // asked-for bits are set.
    EXPECT_EQ(style & (WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CAPTION | WS_THICKFRAME),
              static_cast<std::uint32_t>(WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX));
    EXPECT_TRUE(GetWindowLongW(Hwnd(*window), GWL_EXSTYLE) & WS_EX_APPWINDOW);
    EXPECT_EQ(window->Traits(), params.Traits);
    wchar_t className[64] = {};
    GetClassNameW(Hwnd(*window), className, 64);
    EXPECT_STREQ(className, L"TZvTestForm");

    // An owned window is owned; a desktop-parented one is not, even when given an owner.
    TWindowParams owned = params;
    owned.Owner = window.get();
    auto login = Factory.NewWindow(owned, Events);
    EXPECT_EQ(GetWindow(Hwnd(*login), GW_OWNER), Hwnd(*window));
    // Owner is still set here. Only DesktopParent differs from the owned window above.
    owned.DesktopParent = true;
    auto game = Factory.NewWindow(owned, Events);
    EXPECT_EQ(GetWindow(Hwnd(*game), GW_OWNER), nullptr);
}

TEST_F(WindowBackend, SetTraitsChangesOnlyTheBitsTheTraitsName)
{
    auto window = NewWindow(TRect::FromSize(10, 10, 100, 100));
    HWND hwnd = Hwnd(*window);
    // The baseline of a window with default traits. Expecting style | c.Style means bits outside
    // the traits survive, and the "none" case must return exactly to this baseline.
    const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    const LONG exStyle = GetWindowLongW(hwnd, GWL_EXSTYLE);
    TWindowTraits all;
    all.TaskbarButton = all.ToolWindow = all.KeepAbove = all.Layered = true;
    all.SystemMenu = all.Minimizable = all.Maximizable = true;
    const struct {
        const char* Name;
        TWindowTraits Traits;
        LONG Style;
        LONG ExStyle;
    } cases[] = {
        {"all", all, WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
         WS_EX_APPWINDOW | WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_LAYERED},
        {"none", TWindowTraits{}, 0, 0},
    };
    // "all" runs before "none", so the second case also proves each bit set by the first is
    // cleared again.
    for (const auto& c : cases) {
        window->SetTraits(c.Traits);
        EXPECT_EQ(GetWindowLongW(hwnd, GWL_STYLE), style | c.Style) << c.Name;
        // WS_EX_TOPMOST is the window's place in the z-order, not a word SetWindowLong sets.
        EXPECT_EQ(GetWindowLongW(hwnd, GWL_EXSTYLE) & ~WS_EX_TOPMOST, (exStyle | c.ExStyle) & ~WS_EX_TOPMOST) << c.Name;
    }
}

// Events that give every system command the system's handling, as the forms do
// with the commands they do not take.
class TDefaultingEvents final : public TRecordingEvents {
public:
    // Must be set before any system command arrives, since OnSysCommand dereferences it.
    IWindow* Window = nullptr;
    // Records the command first, then hands it to the system, so the log shows the command even
    // when the handling destroys the window.
    void OnSysCommand(TSysCommand command) override
    {
        TRecordingEvents::OnSysCommand(command);
        Window->DefaultSysCommand(command);
    }
};

TEST_F(WindowBackend, SystemCommandsPassedOnGetTheSystemsHandling)
{
    TDefaultingEvents events;
    TWindowParams params;
    params.ClassName = L"TZvTestForm";
    params.Bounds = TRect::FromSize(40, 30, 300, 200);
    params.Traits.SystemMenu = params.Traits.Minimizable = params.Traits.Maximizable = true;
    auto window = Factory.NewWindow(params, events);
    // Set right after construction, before Show or any command can reach OnSysCommand.
    events.Window = window.get();
    HWND hwnd = Hwnd(*window);
    window->Show();
    window->SendSysCommand(TSysCommand::Minimize);
    EXPECT_TRUE(IsIconic(hwnd));
    SendMessageW(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0); // as the taskbar sends it
    EXPECT_FALSE(IsIconic(hwnd));
    window->SendSysCommand(TSysCommand::Maximize);
    EXPECT_TRUE(IsZoomed(hwnd));
    window->SendSysCommand(TSysCommand::Restore);
    EXPECT_FALSE(IsZoomed(hwnd));
    window->SendSysCommand(TSysCommand::ToTray); // the system has nothing to do for it
    EXPECT_TRUE(IsWindowVisible(hwnd));
    window->SendSysCommand(TSysCommand::Close);
    EXPECT_FALSE(IsWindow(hwnd));
    // Keeps only show, close and syscommand lines, so the move and resize events that minimising
    // and maximising cause do not enter the comparison. The SC_RESTORE sent directly shows up as
    // the same "syscommand Restore" that SendSysCommand gives.
    std::vector<std::string> commands;
    for (const std::string& line : events.Log)
        if (line == "show" || line == "close" || line.rfind("syscommand", 0) == 0)
            commands.push_back(line);
    EXPECT_EQ(commands,
              (std::vector<std::string>{"show", "syscommand Minimize", "syscommand Restore", "syscommand Maximize",
                                        "syscommand Restore", "syscommand ToTray", "syscommand Close", "close"}));
}

TEST_F(WindowBackend, MessagesReachTheirEvents)
{
    auto window = NewWindow(TRect::FromSize(40, 30, 400, 300));
    HWND hwnd = Hwnd(*window);
    // The bottom-right client pixel. Logical 40+399 and 30+299 give 439,329, which the hittest
    // line reports.
    const POINT inside = Device({40 + 399, 30 + 299});
    // The system's own answer, taken straight from DefWindowProcW before any case runs. It is
    // compared later with what the window returns while the events name no edge.
    const int defaultHit = static_cast<int>(DefWindowProcW(hwnd, WM_NCHITTEST, 0, At(inside)));

    // Each case sends one message and expects its line in a freshly cleared log, so a line can
    // only come from its own message.
    struct TCase {
        UINT Message;
        WPARAM WParam;
        LPARAM LParam;
        std::string Expected;
    } cases[] = {
        {WM_NCHITTEST, 0, At(inside), "hittest 439,329"},
        {1230, 0, 513, "tray L"},
        {1230, 0, 516, "tray R"},
        {WM_SYSCOMMAND, 0, 0, "syscommand ToTray"},
        {WM_SYSCOMMAND, 0xF011, 0, "syscommand MoveByMouse"},
        {WM_SYSCOMMAND, SC_MOVE, 0, "syscommand Move"},
        {WM_SYSCOMMAND, SC_CLOSE, 0, "syscommand Close"},
        {WM_SYSCOMMAND, SC_SIZE | WMSZ_BOTTOMRIGHT, 0, "syscommand Other"},
        {WM_LBUTTONDOWN, MK_LBUTTON, At(Device({10, 20})), "mousedown L 10,20"},
        {WM_RBUTTONDOWN, MK_RBUTTON, At(Device({7, 3})), "mousedown R 7,3"},
        {WM_MBUTTONDOWN, MK_MBUTTON, At(Device({0, 0})), "mousedown M 0,0"},
        {WM_LBUTTONDBLCLK, MK_LBUTTON, At(Device({1, 2})), "mousedown L 1,2"},
        {WM_TIMER, 77, 0, "timer 77"},
        {1025, 0, 0, "posted ReloadGame"},
    };
    for (const TCase& c : cases) {
        Events.Log.clear();
        SendMessageW(hwnd, c.Message, c.WParam, c.LParam);
        EXPECT_TRUE(Events.Saw(c.Expected)) << c.Expected << " (message " << c.Message << ")";
    }
    // Without an edge of the logic's the system's own answer stands.
    EXPECT_EQ(SendMessageW(hwnd, WM_NCHITTEST, 0, At(inside)), defaultHit);
    // A tray message that is no press, and a message of the program's range
    // that names no request, reach no event.
    Events.Log.clear();
    // For the tray message the lParam carries the mouse message. A move or a release must produce
    // nothing.
    SendMessageW(hwnd, 1230, 0, WM_MOUSEMOVE);
    SendMessageW(hwnd, 1230, 0, WM_LBUTTONUP);
    SendMessageW(hwnd, WM_USER + 50, 0, 0);
    EXPECT_TRUE(Events.Log.empty());
    // Releases on the surface are no presses.
    Events.Log.clear();
    // Only presses become mousedown events. WM_LBUTTONUP on the surface leaves the log empty.
    SendMessageW(hwnd, WM_LBUTTONUP, 0, At(Device({10, 20})));
    EXPECT_TRUE(Events.Log.empty());
}

TEST_F(WindowBackend, HitTestAnswerAndNegativeScreenPoints)
{
    // Placed at the origin, so logical screen and client coordinates coincide, e.g. 1119,529 in
    // the hittest line.
    auto window = NewWindow(TRect::FromSize(0, 0, 1120, 530));
    HWND hwnd = Hwnd(*window);
    // With no edge answer set, the far corner is still plain client area.
    EXPECT_EQ(SendMessageW(hwnd, WM_NCHITTEST, 0, At(Device({1119, 529}))), HTCLIENT);
    const struct {
        TResizeEdge Edge;
        LRESULT Answer;
    } edges[] = {
        {TResizeEdge::BottomRight, HTBOTTOMRIGHT}, {TResizeEdge::Right, HTRIGHT}, {TResizeEdge::Bottom, HTBOTTOM}};
    for (const auto& e : edges) {
        // The events' answer is turned into the matching HT code as the result of WM_NCHITTEST.
        Events.HitTestAnswer = e.Edge;
        EXPECT_EQ(SendMessageW(hwnd, WM_NCHITTEST, 0, At(Device({1119, 529}))), e.Answer);
    }
    EXPECT_TRUE(Events.Saw("hittest 1119,529"));
    // Coordinates are signed 16-bit values (a monitor left of the primary one).
    Events.Log.clear();
    // As WORDs, -30 and -3 become 0xFFE2 and 0xFFFD. Read unsigned they would be 65506 and 65533.
    // Only a sign-extending decoder yields the "hittest -" prefix checked below; the exact value
    // depends on the DPI scaling.
    SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(-30), static_cast<WORD>(-3)));
    ASSERT_EQ(Events.Log.size(), 1u);
    EXPECT_EQ(Events.Log[0].rfind("hittest -", 0), 0u) << Events.Log[0];
}

TEST_F(WindowBackend, PostedMessagesAndTimersArriveFromTheQueue)
{
    auto window = NewWindow(TRect::FromSize(40, 30, 200, 100));
    window->PostRequest(TWindowRequest::ReloadGame);
    // Right after PostRequest the request sits in the queue, so no event may have run yet.
    EXPECT_FALSE(Events.Saw("posted ReloadGame")) << "posted, not sent";
    EXPECT_TRUE(PumpUntil([&] { return Events.Saw("posted ReloadGame"); }));

    // The id is the handle value, so the expected line is "timer " followed by that number.
    const auto id = static_cast<std::uintptr_t>(window->Handle());
    window->SetTimer(id, 10);
    EXPECT_TRUE(PumpUntil([&] { return Events.Saw("timer " + std::to_string(id)); }));
    window->KillTimer(id);
    // Pumps first so any WM_TIMER already queued before KillTimer is drained. Clearing the log
    // afterwards means only a tick after the kill fails the check.
    PumpFor(std::chrono::milliseconds(30));
    Events.Log.clear();
    PumpFor(std::chrono::milliseconds(100));
    EXPECT_FALSE(Events.Saw("timer " + std::to_string(id)));
}

// A handler that fails on its first run and counts the runs after it.
struct TFailingOnce {
    // Post-increment makes the failing first run count too. After one failure and one success,
    // Runs is 2.
    int Runs = 0;
    void operator()()
    {
        if (Runs++ == 0)
            throw std::runtime_error("处理失败: first run");
    }
};

// Routes timer, posted-request and mouse-down events to one handler, so each delivery path in the
// test below meets the same failing-once behaviour.
class TFailingWindowEvents final : public IWindowEvents {
public:
    explicit TFailingWindowEvents(TFailingOnce& handler) : FHandler(handler) {}
    void OnTimer(std::uintptr_t) override { FHandler(); }
    void OnPostedRequest(TWindowRequest) override { FHandler(); }
    void OnMouseDown(TMouseButton, TPoint) override { FHandler(); }

private:
    // A reference: the handler must outlive these events, as it does within each loop iteration
    // below.
    TFailingOnce& FHandler;
};

// A left press (and release) posted to the window at a client point.
void PressAt(const IWindow& window, TPoint client, bool release)
{
    // Uses the same logical-to-device scaling and 16-bit packing as the fixture's Device and At.
    HWND hwnd = reinterpret_cast<HWND>(window.Handle());
    const POINT device = ZvScalePoint(client, ExpectedDpi());
    const LPARAM at = MAKELPARAM(static_cast<WORD>(device.x), static_cast<WORD>(device.y));
    // Posted rather than sent, so the press arrives only when the queue is pumped, as real input
    // would.
    PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    // The picture case needs the release to make a click. The surface case posts presses only.
    if (release)
        PostMessageW(hwnd, WM_LBUTTONUP, 0, at);
}

// An error raised by a handler stops where the message enters the logic: it
// is shown as the framework's error box shows a handler's error, and the same
// messages keep arriving.
TEST_F(WindowBackend, AHandlersErrorStopsWhereItsMessageEntersAndIsShown)
{
    // Deliver is a plain function pointer, which the captureless lambdas below convert to. Each
    // starts a delivery that should call the handler at least twice.
    struct TCase {
        const char* Name;
        void (*Deliver)(IWindow& window, IUiDispatcher& dispatcher, TFailingOnce& handler);
    };
    const TCase cases[] = {
        {"timer", [](IWindow& window, IUiDispatcher&, TFailingOnce&) { window.SetTimer(7, 20); }},
        {"posted message",
         [](IWindow& window, IUiDispatcher&, TFailingOnce&) {
             // Two requests, so a second run follows the failed first one.
             window.PostRequest(TWindowRequest::ReloadGame);
             window.PostRequest(TWindowRequest::ReloadGame);
         }},
        {"press on the window's surface",
         [](IWindow& window, IUiDispatcher&, TFailingOnce&) {
             // Two separate presses, the second arriving after the first has thrown.
             PressAt(window, {120, 60}, false);
             PressAt(window, {120, 60}, false);
         }},
        {"click on a picture",
         [](IWindow& window, IUiDispatcher&, TFailingOnce& handler) {
             TPictureParams params;
             // Spans logical 10..70 by 10..30, so the press at {30,20} lands inside the picture.
             params.Bounds = TRect::FromSize(10, 10, 60, 20);
             params.Events.Click = [&handler] { handler(); };
             window.AddPicture(params);
             PressAt(window, {30, 20}, true);
             // Lets the first click be delivered before the second press and release are posted.
             PumpFor(std::chrono::milliseconds(50));
             PressAt(window, {30, 20}, true);
         }},
        {"step posted to the GUI thread",
         [](IWindow&, IUiDispatcher& dispatcher, TFailingOnce& handler) {
             // Goes through the GUI-thread dispatcher rather than the window, whose event net also
             // reports to ErrorBoxes.
             dispatcher.Post([&handler] { handler(); });
             dispatcher.Post([&handler] { handler(); });
         }},
    };
    // The application and dispatcher are shared by all cases. Each case gets its own handler,
    // events and window.
    TWin32Application application;
    TWin32UiDispatcher dispatcher(application, TEventNet(ErrorBoxes));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Cleared per case, so each case must produce exactly its own single error box.
        ErrorBoxes.Errors.clear();
        TFailingOnce handler;
        TFailingWindowEvents events(handler);
        TWindowParams params;
        params.ClassName = L"TZvTestForm";
        params.Bounds = TRect::FromSize(80, 70, 300, 150);
        auto window = Factory.NewWindow(params, events);
        window->RawShow(TRawShow::ShowNoActivate);
        c.Deliver(*window, dispatcher, handler);
        // Reaching two runs shows that the thrown error did not stop later messages of the same
        // kind.
        EXPECT_TRUE(PumpUntil([&] { return handler.Runs >= 2; })) << "runs: " << handler.Runs;
        // Exactly one box, carrying the exception's message, from the first run only.
        EXPECT_EQ(ErrorBoxes.Errors, (std::vector<std::wstring>{L"处理失败: first run"}));
        // Stops the timer the timer case started before the window is destroyed at the end of the
        // iteration.
        window->KillTimer(7);
    }
}

TEST_F(WindowBackend, FrameworkVisibilityRunsTheShowHandlerOnlyOnItsOwnShows)
{
    auto window = NewWindow(TRect::FromSize(40, 30, 200, 100));
    // Counts "show" lines, which only the show handler writes.
    auto shows = [&] { return std::count(Events.Log.begin(), Events.Log.end(), "show"); };
    EXPECT_FALSE(window->Visible());
    EXPECT_FALSE(window->NativeVisible());

    window->Show();
    EXPECT_EQ(shows(), 1);
    EXPECT_TRUE(window->Visible());
    EXPECT_TRUE(window->NativeVisible());

    window->Show();
    EXPECT_EQ(shows(), 1) << "a second show of a visible window runs no handler";

    // A raw show changes only the native window. The framework's Visible flag and the show handler
    // are untouched.
    window->RawShow(TRawShow::Hide);
    EXPECT_FALSE(window->NativeVisible());
    EXPECT_TRUE(window->Visible()) << "raw hides keep the framework's flag";
    window->RawShow(TRawShow::ShowNoActivate);
    EXPECT_TRUE(window->NativeVisible());
    EXPECT_EQ(shows(), 1);

    // A framework hide clears both flags, which re-arms the show handler for the next Show.
    window->Hide();
    EXPECT_FALSE(window->Visible());
    EXPECT_FALSE(window->NativeVisible());
    window->Show();
    EXPECT_EQ(shows(), 2) << "a show after a framework hide runs the handler again";
}

TEST_F(WindowBackend, ShowHandlerThatHidesTheWindowLeavesItMinimisedAsTheStateSays)
{
    // The tray start: the handler minimises and hides; the framework then
    // shows the window once more, minimised.
    auto window = NewWindow(TRect::FromSize(40, 30, 200, 100));
    // Runs inside Show, while the framework's show is still under way.
    Events.ShowHandler = [&] {
        window->SetState(TWindowState::Minimized);
        window->RawShow(TRawShow::Hide);
    };
    window->Show();
    // Despite the handler's hide, the window ends natively visible and iconic, so Show shows it
    // once more after the handler.
    EXPECT_TRUE(window->NativeVisible());
    EXPECT_TRUE(IsIconic(Hwnd(*window)));
    EXPECT_EQ(window->State(), TWindowState::Minimized);
    // A native restore is reflected back into State.
    window->RawShow(TRawShow::ShowNormal);
    EXPECT_FALSE(IsIconic(Hwnd(*window)));
    EXPECT_EQ(window->State(), TWindowState::Normal);
}

TEST_F(WindowBackend, MaximisedGeometryComesFromTheMinMaxHandler)
{
    auto window = NewWindow(TRect::FromSize(40, 30, 200, 100));
    // The events answer the min/max query with MaxSize and MaxPosition, given in logical pixels.
    Events.SetMaxInfo = true;
    Events.MaxInfo.MaxSize = {600, 400};
    Events.MaxInfo.MaxPosition = {10, 20};
    // Set before Show, so the first show already applies the maximised geometry from the handler.
    window->SetState(TWindowState::Maximized);
    window->Show();
    EXPECT_EQ(window->State(), TWindowState::Maximized);
    EXPECT_EQ(window->Bounds(), TRect::FromSize(10, 20, 600, 400));
    // Restoring brings back the bounds given at creation, not the maximised ones.
    window->SetState(TWindowState::Normal);
    EXPECT_EQ(window->Bounds(), TRect::FromSize(40, 30, 200, 100));
}

TEST_F(WindowBackend, CloseRunsTheHandlerThenDestroysTheWindow)
{
    auto window = NewWindow(TRect::FromSize(40, 30, 200, 100));
    HWND hwnd = Hwnd(*window);
    window->Show();
    window->Close();
    EXPECT_TRUE(Events.Saw("close"));
    EXPECT_FALSE(IsWindow(hwnd));
    // After destruction the window reports a zero handle, which lets the second Close do nothing.
    EXPECT_EQ(window->Handle(), 0u);
    window->Close(); // nothing left to close
}

TEST_F(WindowBackend, LayeredPictureGivesTheWindowThePictureSizeAtTheDpi)
{
    auto window = NewWindow(TRect::FromSize(50, 40, 10, 10));
    // A 112x53 picture whose first ten columns are fully transparent and whose rest is opaque
    // blue.
    const auto png = MakePng(112, 53, [](int x, int) { return x < 10 ? 0u : Opaque(0x3366CC); });
    ASSERT_FALSE(png.empty());
    ASSERT_TRUE(window->SetLayeredPicture(png, 255));
    EXPECT_TRUE(window->Traits().Layered);
    // The window takes the picture's size in logical pixels, replacing its initial 10x10 bounds.
    EXPECT_EQ(window->Bounds(), TRect::FromSize(50, 40, 112, 53));
    RECT device;
    GetWindowRect(Hwnd(*window), &device);
    EXPECT_EQ(device.right - device.left, ZvScale(112, ExpectedDpi()));

    const std::vector<std::uint8_t> notAPicture{'n', 'o', 't', ' ', 'p', 'n', 'g'};
    // Bytes that are no PNG make SetLayeredPicture return false without touching the bounds.
    EXPECT_FALSE(window->SetLayeredPicture(notAPicture, 255));
    EXPECT_EQ(window->Bounds(), TRect::FromSize(50, 40, 112, 53)) << "a failed picture leaves the window as it was";
}

// A built-in picture as the layered look: solid red at 1x, and a twin of
// single-device-pixel squares at 2x that no scaling of the red one gives.
TEST_F(WindowBackend, LayeredBuiltInPictureIsTheDrawingThatSuitsTheDpi)
{
    // Alternates green and blue by the parity of x+y, so every neighbouring pixel differs.
    const auto checker = [](int x, int y) { return (x + y) % 2 ? Opaque(0x00FF00) : Opaque(0x0000FF); };
    Pictures.Pictures["Layer"] = MakePng(12, 8, [](int, int) { return Opaque(0xFF0000); });
    // Twice the 1x size in each direction, drawn as a one-pixel checkerboard that no scaling of
    // the red 1x picture can produce.
    Pictures.Pictures["Layer2x"] = MakePng(24, 16, checker);
    // Cleared so only lookups made from here on are counted against "Layer2x".
    Pictures.Asked.clear();
    auto window = NewWindow(TRect::FromSize(50, 40, 10, 10));
    ASSERT_TRUE(window->SetLayeredPictureResource(Pictures, "Layer", 255));
    EXPECT_EQ(window->Bounds(), TRect::FromSize(50, 40, 12, 8)) << "the same logical size at every DPI";
    window->RawShow(TRawShow::ShowNoActivate);
    // Gives the window time to be composed on screen before its pixels are read.
    PumpFor(std::chrono::milliseconds(200));

    const RECT area = RectOf(Hwnd(*window));
    // Read row by row across the window's device rectangle, as the index arithmetic below assumes.
    const std::vector<std::uint32_t> shown = ScreenPixels(area);
    ASSERT_FALSE(shown.empty());
    const int width = area.right - area.left;
    int red = 0, exact = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const int x = static_cast<int>(i) % width, y = static_cast<int>(i) / width;
        // Counts pixels whose red channel, in the 0xRRGGBB value, is above 0x80.
        red += (shown[i] >> 16) > 0x80;
        // Compares each device pixel with the checker at the same device coordinates, so a match
        // means one picture pixel per device pixel.
        exact += shown[i] == (checker(x, y) & 0xFFFFFF);
    }
    const int total = static_cast<int>(shown.size());
    const int dpi = ExpectedDpi();
    // At 96 DPI or below the 1x drawing is used unchanged. At 192 the 2x drawing maps one to one.
    // Any other DPI must scale the 2x drawing, which holds no red at all.
    if (dpi <= 96) {
        EXPECT_EQ(red, total) << "the 1x drawing, as it is";
        EXPECT_EQ(Pictures.Asked.count("Layer2x"), 0u) << "nothing but the 1x drawing is looked at";
    } else if (dpi == 192) {
        EXPECT_EQ(exact, total) << "the 2x drawing pixel for pixel";
    } else {
        EXPECT_EQ(red, 0) << "the 2x drawing scaled down, not the 1x one scaled up";
    }
}

// Pixels of the picture decoder: premultiplied, resized with the DPI.
TEST(PictureDecoder, PremultipliesAndScales)
{
    // Decoding needs a live GDI+ session for the whole test.
    TGdiPlusSession gdiPlus;
    struct TCase {
        std::uint32_t Straight;
        std::uint32_t Premultiplied;
    } cases[] = {
        {0xFF3366CC, 0xFF3366CC},
        {0x80FF0000, 0x80800000},
        {0x00FFFFFF, 0x00000000},
        {0x40FFFFFF, 0x40404040},
    };
    for (const TCase& c : cases) {
        // A uniform 3x2 picture, so every pixel should decode to the same premultiplied value.
        auto picture = TPicturePixels::Decode(MakePng(3, 2, [&](int, int) { return c.Straight; }));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->Width(), 3);
        // Rendered at its own size, every pixel must match the case's expectation within one step
        // per byte.
        const auto pixels = picture->Render(3, 2);
        for (std::uint32_t p : pixels.Pixels) {
            // Rounding of the premultiplication may differ by one step.
            for (int shift = 0; shift < 32; shift += 8)
                EXPECT_NEAR(static_cast<int>((p >> shift) & 0xFF), static_cast<int>((c.Premultiplied >> shift) & 0xFF),
                            1)
                    << std::hex << c.Straight << " gave " << p;
        }
        // Scales width by 2 and height by 1.5, so the resize covers uneven factors too.
        const auto scaled = picture->Render(6, 3);
        EXPECT_EQ(scaled.Width, 6);
        EXPECT_EQ(scaled.Height, 3);
        // Index 4 is in the first row at column 4. Alpha is allowed two steps of drift from
        // filtering.
        EXPECT_NEAR(static_cast<int>(scaled.Pixels[4] >> 24), static_cast<int>(c.Premultiplied >> 24), 2)
            << "a uniform picture keeps its alpha when resized";
    }
    // Bytes that are no picture and empty input both decode to nothing.
    EXPECT_FALSE(TPicturePixels::Decode(std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_FALSE(TPicturePixels::Decode({}));
}

} // namespace
