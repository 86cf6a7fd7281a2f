// The background window: start-up, the "/autorun" start in the tray, the tray
// round trip, the login window following every move, the layered picture.
#include "unit/WindowsFixture.h"

namespace {

using TFormBackTest = TWindowsFixture;

TEST_F(TFormBackTest, NormalStartShowsBothWindowsCentredWithTheLoginOnTop)
{
    Fake.Screen.Work = TRect{0, 0, 1366, 728};
    StartProgram();

    TFakeWindow& back = BackWindow();
    TFakeWindow& login = LoginWindow();
    EXPECT_TRUE(back.OnScreen());
    EXPECT_TRUE(login.OnScreen());
    EXPECT_TRUE(back.HasTaskbarButton());
    EXPECT_FALSE(login.HasTaskbarButton());
    // With a 1366x728 work area, the 1120x530 window is centred at ((1366 - 1120) / 2, (728 - 530)
    // / 2) = (123, 99), and the login window takes exactly the same bounds.
    EXPECT_EQ(back.Bounds(), TRect::FromSize(123, 99, 1120, 530));
    EXPECT_EQ(login.Bounds(), back.Bounds());
    // The login window is owned by the background window and has no taskbar button of its own. It
    // is colour-keyed on black (0x000000), so its black pixels are not drawn over the layered
    // background picture.
    EXPECT_EQ(login.Params.Owner, &FormBack->Window());
    EXPECT_TRUE(login.Params.ColorKeyTransparent);
    EXPECT_EQ(login.Params.Color, 0x000000u);

    EXPECT_EQ(Fake.Application.Title(), L"ZenqoVarkon");
    EXPECT_EQ(back.Caption(), L"ZenqoVarkon");
    EXPECT_EQ(login.Caption(), L"ZenqoVarkon");
    EXPECT_TRUE(back.Traits().SystemMenu);
    EXPECT_TRUE(back.Traits().Minimizable);
    EXPECT_TRUE(back.Traits().Layered);
    // An alpha of 255 is full opacity, the value ConstantAlphaFor gives for 100 percent, drawn
    // from the LoginBackImage resource.
    EXPECT_EQ(back.LayeredAlpha, 255);
    EXPECT_EQ(back.LayeredPng, Fake.Resources.Pictures.at("LoginBackImage"));
    EXPECT_TRUE(back.HasApplicationIcon);
    // One popup worker is created per start, and an ordinary start adds no tray icon.
    EXPECT_EQ(Worker.Created, 1);
    EXPECT_TRUE(Fake.Tray.Icons.empty());

    // The login page started loading and the version check ran before either
    // window was visible, after the caption was set.
    EXPECT_EQ(LoginBrowser().Navigations, std::vector<std::wstring>{LoginPageUrl});
    EXPECT_EQ(UpdateCalls, std::vector<std::wstring>{L"ZenqoVarkon"});
    EXPECT_EQ(NavigatedBeforeUpdate, std::vector<std::wstring>{LoginPageUrl});
    // The log positions fix the order: the login page navigation is logged before the login
    // window's show.
    EXPECT_LT(Fake.Log.IndexOf("Browser.Navigate(" + ToUtf8(LoginPageUrl) + ")"), Fake.Log.IndexOf("TFormLogin.Show"));
}

TEST_F(TFormBackTest, AutorunStartGoesToTheTrayAndTheTimerHidesTheMinimisedShow)
{
    StartProgram({L"/autorun"});

    TFakeWindow& back = BackWindow();
    TFakeWindow& login = LoginWindow();
    // IfFristActive false records that this start went to the tray; every ordinary start leaves it
    // true.
    EXPECT_FALSE(FormBack->IfFristActive);
    EXPECT_TRUE(Fake.Tray.HasIcon(back));
    // The icon is keyed by the background window's handle and id 0, and its tip reads "click left
    // or right".
    const TTrayIconRecord& icon = Fake.Tray.Icons.at({back.Handle(), 0});
    EXPECT_EQ(icon.Id, 0u);
    EXPECT_EQ(icon.Tip, L"单击左键或右键");
    // The tool-window trait without a taskbar button keeps the minimised window off the taskbar
    // while the tray icon stands in for it.
    EXPECT_TRUE(back.Traits().ToolWindow);
    EXPECT_FALSE(back.Traits().TaskbarButton);
    EXPECT_EQ(back.State(), TWindowState::Minimized);
    EXPECT_FALSE(login.OnScreen());
    // The framework's own show after the handler left the window minimised, not
    // on screen; the 10 ms timer named after the window hides it again.
    EXPECT_FALSE(back.OnScreen());
    // The timer's id is the window's own handle and its interval is 10 ms; exactly one such timer
    // must be pending.
    ASSERT_EQ(back.Timers.count(back.Handle()), 1u);
    EXPECT_EQ(back.Timers.at(back.Handle()), 10u);
    // The login window is hidden before the background window.
    EXPECT_LT(Fake.Log.IndexOf("TFormLogin.RawShow(Hide)"), Fake.Log.IndexOf("TFormBack.RawShow(Hide)"));

    // Firing the timer hides the native window, drops its taskbar button and kills the timer, so
    // no timer stays pending.
    back.FireTimer(back.Handle());
    EXPECT_FALSE(back.NativeVisible());
    EXPECT_FALSE(back.HasTaskbarButton());
    EXPECT_TRUE(back.Timers.empty());
}

TEST_F(TFormBackTest, OnlyTheExactAutorunSwitchAsFirstArgumentStartsInTheTray)
{
    // Every list here is an ordinary start. The switch is matched case-sensitively, only as the
    // first argument, and without a trailing space. "updateversion" starts no tray either.
    const std::vector<std::vector<std::wstring>> ordinaryStarts = {
        {}, {L"/AUTORUN"}, {L"/Autorun"}, {L"x", L"/autorun"}, {L"/autorun "}, {L"updateversion"}};
    for (const auto& arguments : ordinaryStarts) {
        // The trace shows only the first argument, or an empty string when there are no arguments.
        SCOPED_TRACE(testing::PrintToString(arguments.empty() ? std::wstring() : arguments[0]));
        StartProgram(arguments);
        EXPECT_TRUE(BackWindow().OnScreen());
        EXPECT_TRUE(LoginWindow().OnScreen());
        EXPECT_TRUE(Fake.Tray.Icons.empty());
        EXPECT_TRUE(FormBack->IfFristActive);
        // The forms are released between lists so that each start builds new windows.
        ReleaseAllForms();
    }
}

TEST_F(TFormBackTest, TrayRoundTripRestoresBothWindowsAndTheTaskbarButton)
{
    StartProgram({L"/autorun"});
    TFakeWindow& back = BackWindow();
    TFakeWindow& login = LoginWindow();
    // The hide timer is fired first, so the round trip starts from the fully hidden tray state.
    back.FireTimer(back.Handle());
    Fake.Log.Clear();

    back.FireTrayIcon(TMouseButton::Left);

    EXPECT_FALSE(Fake.Tray.HasIcon(back));
    EXPECT_TRUE(back.OnScreen());
    EXPECT_TRUE(login.OnScreen());
    EXPECT_EQ(back.State(), TWindowState::Normal);
    EXPECT_TRUE(back.HasTaskbarButton());
    EXPECT_TRUE(back.Traits().TaskbarButton);
    EXPECT_FALSE(back.Traits().ToolWindow);
    EXPECT_TRUE(back.Foreground);
    // The expected order is: remove the icon, restore the traits, kill the timer, show the
    // background and then the login window normally, and finally bring the background to the
    // foreground and activate it.
    const std::vector<std::string> expected = {"Tray.Remove",
                                               "TFormBack.SetTraits",
                                               "TFormBack.KillTimer",
                                               "TFormBack.RawShow(ShowNormal)",
                                               "TFormLogin.RawShow(ShowNormal)",
                                               "TFormBack.SetForeground",
                                               "TFormBack.Activate"};
    std::vector<std::string> steps;
    // State changes and login moves are filtered out because the login window follows every change
    // of the background, and those steps are not what this order pins down.
    for (const auto& e : Fake.Log.Entries)
        if (e.rfind("TFormBack.SetState", 0) != 0 && e.rfind("TFormLogin.MoveTo", 0) != 0)
            steps.push_back(e);
    EXPECT_EQ(steps, expected);

    // The show from the tray is no framework show: no second login window, no tray start.
    EXPECT_EQ(Fake.Windows.LiveCount(L"TFormLogin"), 1);
}

TEST_F(TFormBackTest, TrayMenuOpensAtTheCursorAndItsItemsRestoreOrEnd)
{
    StartProgram({L"/autorun"});
    TFakeWindow& back = BackWindow();
    // The cursor position set here is where the tray menu must pop up.
    Fake.Screen.Cursor = {1300, 750};

    back.FireTrayIcon(TMouseButton::Right);
    TFakePopupMenu& menu = AsFake(FormBack->TaskbarMenu());
    ASSERT_EQ(menu.Popups.size(), 1u);
    EXPECT_EQ(menu.Popups[0], (TPoint{1300, 750}));
    // A right click only pops up the menu. The icon stays and the windows stay hidden until an
    // item is chosen.
    EXPECT_TRUE(Fake.Tray.HasIcon(back)); // the menu alone changes nothing

    back.FireTrayIcon(TMouseButton::Middle); // another button does nothing
    EXPECT_TRUE(Fake.Tray.HasIcon(back));
    EXPECT_FALSE(back.OnScreen());

    // The open item restores like a left click: the icon goes and both windows show, and the
    // application keeps running.
    menu.Choose(L"打开");
    EXPECT_FALSE(Fake.Tray.HasIcon(back));
    EXPECT_TRUE(back.OnScreen());
    EXPECT_TRUE(LoginWindow().OnScreen());
    EXPECT_FALSE(Fake.Application.Terminated());

    // The quit item destroys the background window and terminates the application.
    menu.Choose(L"退出");
    EXPECT_TRUE(back.Destroyed);
    EXPECT_TRUE(Fake.Application.Terminated());
}

TEST_F(TFormBackTest, TheLoginWindowFollowsEveryMoveOfTheBackground)
{
    StartProgram();
    TFakeWindow& back = BackWindow();
    TFakeWindow& login = LoginWindow();
    // The points include negative and off-screen positions. The login window copies each top-left
    // exactly and keeps its 1120 width.
    for (TPoint to : {TPoint{0, 0}, TPoint{-300, 20}, TPoint{1500, 900}, TPoint{7, -9}}) {
        back.MoveTo(to);
        EXPECT_EQ(login.Bounds().TopLeft(), to);
        EXPECT_EQ(login.Bounds().Width(), 1120);
    }

    // A press with any button moves the login window first, then starts the
    // system's move loop through the default handling.
    for (TMouseButton button : {TMouseButton::Left, TMouseButton::Right, TMouseButton::Middle}) {
        // The login window is put out of place so the press must pull it back. (7,-9) is where the
        // last move above left the background.
        login.BoundsValue = TRect::FromSize(5, 5, 1120, 530); // out of place
        Fake.Log.Clear();
        back.FireMouseDown(button, {600, 20});
        EXPECT_EQ(login.Bounds().TopLeft(), back.Bounds().TopLeft());
        EXPECT_LT(Fake.Log.IndexOf("TFormLogin.MoveTo(7,-9)"),
                  Fake.Log.IndexOf("TFormBack.DefaultSysCommand(MoveByMouse)"));
        EXPECT_TRUE(Fake.Log.Contains("TFormBack.DefaultSysCommand(MoveByMouse)"));
    }
}

TEST_F(TFormBackTest, OtherSystemCommandsGetTheDefaultHandling)
{
    StartProgram();
    TFakeWindow& back = BackWindow();
    // A system minimise only minimises, with no tray icon. A system close ends the application.
    back.SendSysCommand(TSysCommand::Minimize);
    EXPECT_EQ(back.State(), TWindowState::Minimized);
    EXPECT_TRUE(Fake.Tray.Icons.empty());
    EXPECT_FALSE(Fake.Application.Terminated());
    back.SendSysCommand(TSysCommand::Close);
    EXPECT_TRUE(Fake.Application.Terminated());
}

TEST_F(TFormBackTest, WithoutATrayHostTheAutorunStartMinimisesInsteadOfHiding)
{
    // With no tray host the icon is never added. The autorun start then leaves the window
    // minimised, still visible with its taskbar button, and sets no hide timer.
    Fake.Tray.Host = false;
    StartProgram({L"/autorun"});
    TFakeWindow& back = BackWindow();
    EXPECT_TRUE(Fake.Tray.Icons.empty());
    EXPECT_EQ(back.State(), TWindowState::Minimized);
    EXPECT_TRUE(back.NativeVisible());
    EXPECT_TRUE(back.HasTaskbarButton());
    EXPECT_TRUE(back.Timers.empty());
}

TEST_F(TFormBackTest, ConstantAlphaOfOpacityPercentages)
{
    // Alpha is percent x 255 / 100 rounded half to even. 50 gives 127.5 -> 128, 30 gives 76.5 ->
    // 76, 10 gives 25.5 -> 26, 70 gives 178.5 -> 178, 1 gives 2.55 -> 3 and 99 gives 252.45 ->
    // 252. Above 100 and below 0 both give 255, and 0 gives 0.
    const std::vector<std::pair<int, int>> cases = {{100, 255}, {50, 128}, {30, 76}, {0, 0},    {150, 255},
                                                    {-5, 255},  {1, 3},    {10, 26}, {70, 178}, {99, 252}};
    for (const auto& [percent, alpha] : cases)
        EXPECT_EQ(TFormBack::ConstantAlphaFor(percent), alpha) << percent;
}

TEST_F(TFormBackTest, DrawLayeredBackgroundUsesTheNamedPictureAndOpacity)
{
    StartProgram();
    TFakeWindow& back = BackWindow();
    // A named picture at 30 percent draws with alpha 76, as in the table above, and records the
    // resource name alongside the picture.
    TFormBack::DrawLayeredBackground(Context.Ports, back, "PopupBackImage", 30);
    EXPECT_EQ(back.LayeredAlpha, 76);
    EXPECT_EQ(back.LayeredPng, Fake.Resources.Pictures.at("PopupBackImage"));
    EXPECT_EQ(back.LayeredResource, "PopupBackImage")
        << "by name, so that the window can take the drawing of its scale";
    // An unknown picture name throws std::runtime_error instead of drawing.
    EXPECT_THROW(TFormBack::DrawLayeredBackground(Context.Ports, back, "NoSuchPicture", 100), std::runtime_error);
}

TEST_F(TFormBackTest, AMissingBackgroundPictureIsReportedAndTheWindowStillShows)
{
    // Without the login picture, the start reports one error naming it. LayeredAlpha keeps its
    // undrawn value of -1, yet both windows still show.
    Fake.Resources.Pictures.erase("LoginBackImage");
    StartProgram();
    ASSERT_EQ(Fake.Dialogs.Errors.size(), 1u);
    EXPECT_NE(Fake.Dialogs.Errors[0].find(L"LoginBackImage"), std::wstring::npos);
    EXPECT_EQ(BackWindow().LayeredAlpha, -1);
    EXPECT_TRUE(BackWindow().OnScreen());
    EXPECT_TRUE(LoginWindow().OnScreen());
}

TEST_F(TFormBackTest, TempImageNamesFromTheUtcTime)
{
    struct TCase {
        int H, M, S, Ms;
        std::wstring Name;
    };
    // The name is "~", then hour, minute, second and millisecond with no zero padding, then
    // ".png". 9:05:07.042 gives "~95742.png" and midnight gives "~0000.png".
    const std::vector<TCase> cases = {
        {9, 5, 7, 42, L"~95742.png"}, {23, 59, 59, 999, L"~235959999.png"}, {0, 0, 0, 0, L"~0000.png"}};
    for (const auto& c : cases) {
        TTimeOfDay utc;
        utc.Hour = c.H;
        utc.Minute = c.M;
        utc.Second = c.S;
        utc.Millisecond = c.Ms;
        EXPECT_EQ(TFormBack::MakeTempImageName(utc), c.Name);
    }
}

TEST_F(TFormBackTest, ReleasePopupManagerMayBeCalledAgainAndAfterTheWorkerEnded)
{
    StartProgram();
    // Both calls terminate the worker, so the count reaches 2. A repeated release is not refused.
    FormBack->ReleasePopupManager();
    FormBack->ReleasePopupManager();
    EXPECT_EQ(Worker.Terminates, 2);
    // Without a worker (switched off) it does nothing.
    Context.NewPopupWorker = [] { return std::unique_ptr<IPopupWorker>(); };
    ReleaseAllForms();
    StartProgram();
    FormBack->ReleasePopupManager();
    EXPECT_EQ(Worker.Created, 1);
}

} // namespace
