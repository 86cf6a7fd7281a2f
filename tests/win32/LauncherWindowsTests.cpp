// The launcher itself under Wine: its background and login windows as another
// program sees them (sizes, owner, hit test, dragging), and the start in the
// tray with "/autorun". The browser engine is unavailable here.
// (Under Wine without a window manager the system's mouse-driven move loop
// runs but does not move the window, so a real drag is not tried here.)
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "WindowTestSupport.h"

namespace {

std::wstring LauncherPath()
{
    // The test executable lives in tests/ below the launcher's build folder.
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    folder.resize(folder.find_last_of(L'\\'));
    folder.resize(folder.find_last_of(L'\\'));
    return folder + L"\\ZenqoVarkon.exe";
}

// The launcher started with the arguments; ended when the test is done.
class TLauncher : public TTestProcess {
public:
    explicit TLauncher(const std::wstring& arguments) : TTestProcess(LauncherPath(), arguments) {}
};

TEST(Launcher, BackgroundAndLoginWindowsLieOnEachOtherAndMoveTogether)
{
    TLauncher launcher(L"");
    ASSERT_TRUE(launcher.Started());
    ASSERT_TRUE(launcher.WaitFor([&] {
        HWND back = launcher.Window(L"TFormBack");
        HWND login = launcher.Window(L"TFormLogin");
        return back && login && IsWindowVisible(back) && IsWindowVisible(login);
    })) << "both windows come up";
    HWND back = launcher.Window(L"TFormBack");
    HWND login = launcher.Window(L"TFormLogin");
    // A picture of both windows for a look (build folder, shots/).
    Sleep(1000);
    CreateDirectoryW(WinePath(ZV_BINARY_DIR "/shots").c_str(), nullptr);
    EXPECT_TRUE(SaveScreenPng(RectOf(back), WinePath(ZV_BINARY_DIR "/shots/launcher-login.png")));

    wchar_t caption[64] = {};
    GetWindowTextW(back, caption, 64);
    EXPECT_STREQ(caption, L"ZenqoVarkon");
    const RECT b = RectOf(back);
    const RECT l = RectOf(login);
    EXPECT_EQ(b.right - b.left, 1120);
    EXPECT_EQ(b.bottom - b.top, 530);
    EXPECT_EQ(l.left, b.left);
    EXPECT_EQ(l.top, b.top);
    EXPECT_EQ(l.right - l.left, 1120);
    EXPECT_EQ(l.bottom - l.top, 530);
    EXPECT_TRUE(GetWindowLongW(back, GWL_EXSTYLE) & WS_EX_LAYERED);
    EXPECT_EQ(GetWindow(login, GW_OWNER), back) << "the login window is owned by the background window";
    EXPECT_EQ(GetWindow(back, GW_OWNER), nullptr);
    const LONG style = GetWindowLongW(back, GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_CAPTION);

    // Resize answers of the login window's edges.
    struct TCase {
        int X, Y;
        LRESULT Expected;
    } cases[] = {
        {1119, 529, HTBOTTOMRIGHT}, {1115, 525, HTBOTTOMRIGHT}, {1117, 100, HTRIGHT},
        {500, 527, HTBOTTOM},       {1113, 527, HTBOTTOM},      {500, 525, HTCLIENT},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(SendMessageW(login, WM_NCHITTEST, 0, MAKELPARAM(l.left + c.X, l.top + c.Y)), c.Expected)
            << c.X << "," << c.Y;

    // Moving the background window (as its drag does, through the system's
    // move loop) brings the login window along.
    SetWindowPos(back, nullptr, b.left - 60, b.top + 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(launcher.WaitFor([&] { return RectOf(login).left == b.left - 60; }, 10));
    const RECT movedBack = RectOf(back);
    const RECT movedLogin = RectOf(login);
    EXPECT_EQ(movedBack.left, b.left - 60);
    EXPECT_EQ(movedBack.top, b.top + 40);
    EXPECT_EQ(movedLogin.left, movedBack.left);
    EXPECT_EQ(movedLogin.top, movedBack.top);
}

// Started as a player starts it, where the login page cannot be reached (the
// platform's test domain never resolves): our failure face with "重试" in the
// login window's page (a picture is kept as shots/login-failure.png).
TEST(Launcher, AnUnreachableLoginPageShowsOurFailureFace)
{
    if (!PageEngineOn())
        GTEST_SKIP() << "the page engine is off in this run (ctest win32.failureface has it)";
    TLauncher launcher(L"");
    ASSERT_TRUE(launcher.Started());
    HWND login = nullptr;
    ASSERT_TRUE(launcher.WaitFor(
        [&] {
            login = launcher.Window(L"TFormLogin");
            return login && IsWindowVisible(login) && VisibleRetryButton(login);
        },
        60))
        << "the face comes up in the login window";
    Sleep(500); // its paint
    CreateDirectoryW(WinePath(ZV_BINARY_DIR "/shots").c_str(), nullptr);
    EXPECT_TRUE(SaveScreenPng(RectOf(login), WinePath(ZV_BINARY_DIR "/shots/login-failure.png")));
}

TEST(Launcher, AutorunStartsInTheTrayAndTheIconBringsBothWindowsBack)
{
    TLauncher launcher(L"/autorun");
    ASSERT_TRUE(launcher.Started());
    ASSERT_TRUE(launcher.WaitFor([&] {
        HWND back = launcher.Window(L"TFormBack");
        return back && HasTrayIcon(back);
    })) << "the tray icon comes up";
    HWND back = launcher.Window(L"TFormBack");
    HWND login = launcher.Window(L"TFormLogin");
    ASSERT_TRUE(login);
    Sleep(1500); // the hide timer and the framework's minimised show are long over
    EXPECT_FALSE(IsWindowVisible(back));
    EXPECT_FALSE(IsWindowVisible(login));
    EXPECT_TRUE(GetWindowLongW(back, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) << "no taskbar button";

    SendMessageW(back, 1230, 0, WM_LBUTTONDOWN); // left press on the icon
    EXPECT_TRUE(launcher.WaitFor([&] { return IsWindowVisible(back) && IsWindowVisible(login); }, 10));
    EXPECT_FALSE(HasTrayIcon(back));
    EXPECT_FALSE(IsIconic(back));
    const LONG exStyle = GetWindowLongW(back, GWL_EXSTYLE);
    EXPECT_TRUE(exStyle & WS_EX_APPWINDOW);
    EXPECT_FALSE(exStyle & WS_EX_TOOLWINDOW);
}

} // namespace
