// The game window under Wine, opened as the login window opens it (through
// its own test program): its place when maximised and restored, its hit test,
// the title bar's buttons and the tray. A picture of the title bar is kept
// under the build folder (shots/game-title.png) for a look.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "DroppingServer.h"
#include "WindowTestSupport.h"

namespace {

constexpr UINT WmTrayIcon = 1230;

int Scaled(int value)
{
    return MulDiv(value, ExpectedDpi(), 96);
}

// Mouse clicks through the system's input, at a point of the window's client area.
void ClickAt(HWND window, int x, int y, int clicks = 1)
{
    POINT point{Scaled(x), Scaled(y)};
    ClientToScreen(window, &point);
    SetCursorPos(point.x, point.y);
    Sleep(100);
    for (int i = 0; i < clicks; ++i) {
        INPUT input[2] = {};
        input[0].type = input[1].type = INPUT_MOUSE;
        input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendInput(2, input, sizeof(INPUT));
        Sleep(50);
    }
}

// The maximised place: the screen above a bottom taskbar, as the shell reports
// it, within the work area that a window manager may keep for its own taskbar.
RECT MaximisedRect()
{
    RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    APPBARDATA bar{};
    bar.cbSize = sizeof(bar);
    if (SHAppBarMessage(ABM_GETTASKBARPOS, &bar))
        screen.bottom -= bar.rc.bottom - bar.rc.top;
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT maximised{};
    IntersectRect(&maximised, &screen, &work);
    return maximised;
}

// The restored place: 1026 x 717 at top 2, centred (halves to the even neighbour).
RECT RestoredRect()
{
    const int width = Scaled(1026);
    const int left = static_cast<int>(std::nearbyint(GetSystemMetrics(SM_CXSCREEN) / 2.0 - width / 2.0));
    return RECT{left, Scaled(2), left + width, Scaled(2) + Scaled(717)};
}

bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Text(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top);
}

// The window manager settles a window's place after Wine's own change: waits
// (a few seconds at most) for the expected place.
void ExpectPlace(const TTestProcess& game, HWND window, const RECT& expected)
{
    game.WaitFor([&] { return RectOf(window) == expected; }, 5);
    EXPECT_TRUE(RectOf(window) == expected) << Text(RectOf(window)) << ", expected " << Text(expected);
}

// Into the tray with the close picture and back with a left press on the icon,
// in the same place and state.
void TrayRoundTrip(const TTestProcess& game, HWND window)
{
    const RECT before = RectOf(window);
    const bool zoomed = IsZoomed(window);
    ClickAt(window, (before.right - before.left) * 96 / ExpectedDpi() - 44 + 15, 12);
    ASSERT_TRUE(game.WaitFor([&] { return !IsWindowVisible(window); }, 10)) << "the close picture hides the window";
    EXPECT_TRUE(HasTrayIcon(window));
    SendMessageW(window, WmTrayIcon, 0, WM_LBUTTONDOWN);
    EXPECT_TRUE(game.WaitFor([&] { return IsWindowVisible(window) != FALSE; }, 10));
    EXPECT_FALSE(HasTrayIcon(window)) << "the icon goes with the window's return";
    EXPECT_EQ(IsZoomed(window) != FALSE, zoomed);
    ExpectPlace(game, window, before);
}

TEST(GameWindow, MaximisedRestoredIntoTheTrayAndBack)
{
    // Without a window manager, Wine's X11 driver flips a re-shown window's
    // state on its own; the case runs on a desktop with one (win32.gamewindow).
    if (std::getenv("ZV_WINDOW_MANAGER") == nullptr)
        GTEST_SKIP() << "needs a desktop with a window manager (ctest win32.gamewindow)";
    TTestProcess game(WinePath(ZV_GAME_WINDOW_PROGRAM), L"");
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.WaitFor(
        [&] {
            HWND w = game.Window(L"TFormMain");
            return w && IsWindowVisible(w);
        },
        60))
        << "the game window comes up";
    HWND window = game.Window(L"TFormMain");
    Sleep(1000); // its first paint

    // A top-level window of its own with a taskbar button, maximised above the taskbar.
    wchar_t caption[64] = {};
    GetWindowTextW(window, caption, 64);
    EXPECT_STREQ(caption, L"ZenqoVarkon");
    EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr);
    EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_CAPTION);
    EXPECT_TRUE(IsZoomed(window));
    ExpectPlace(game, window, MaximisedRect());

    RECT title = RectOf(window);
    title.bottom = title.top + Scaled(56);
    CreateDirectoryW(WinePath(ZV_BINARY_DIR "/shots").c_str(), nullptr);
    EXPECT_TRUE(SaveScreenPng(title, WinePath(ZV_BINARY_DIR "/shots/game-title.png")));

    // No part of the window moves or sizes it: the title bar and the edges are client area.
    const auto hitTest = [&](int x, int y) {
        const RECT r = RectOf(window);
        return SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(r.left + x, r.top + y));
    };
    const auto expectClientEverywhere = [&] {
        const RECT r = RectOf(window);
        const int w = r.right - r.left, h = r.bottom - r.top;
        const POINT points[] = {
            {150, 45}, {Scaled(43) + 2, Scaled(12)}, {w / 2, 2}, {w - 1, h - 1}, {w - 3, h / 2}, {w / 2, h - 2},
            {0, 0}};
        for (const POINT& p : points)
            EXPECT_EQ(hitTest(p.x, p.y), HTCLIENT) << p.x << "," << p.y << " of " << Text(r);
    };
    expectClientEverywhere();

    TrayRoundTrip(game, window);

    // A double click on the title bar's background restores it to its fixed place.
    ClickAt(window, 150, 45, 2);
    ASSERT_TRUE(game.WaitFor([&] { return !IsZoomed(window); }, 10)) << "the double click restores the window";
    ExpectPlace(game, window, RestoredRect());
    expectClientEverywhere();
    TrayRoundTrip(game, window);

    // The maximise picture maximises it again.
    const int width = (RestoredRect().right - RestoredRect().left) * 96 / ExpectedDpi();
    ClickAt(window, width - 72 + 12, 12);
    ASSERT_TRUE(game.WaitFor([&] { return IsZoomed(window) != FALSE; }, 10)) << "the maximise picture";
    ExpectPlace(game, window, MaximisedRect());
}

// A game page whose server drops the connection: our failure face in the
// page's place (a picture is kept as shots/game-failure.png). A click on its
// "重试" asks the server again, with the loading sign while it has no answer;
// when that load fails too, the face is back.
TEST(GameWindow, AnUnreachableGamePageShowsOurFailureFace)
{
    if (!PageEngineOn())
        GTEST_SKIP() << "the page engine is off in this run (ctest win32.failureface has it)";
    TDroppingServer server;
    const std::wstring page = server.Address(L"game.php?server=12");
    ASSERT_FALSE(page.empty());
    TTestProcess game(WinePath(ZV_GAME_WINDOW_PROGRAM), page);
    ASSERT_TRUE(game.Started());
    HWND window = nullptr;
    ASSERT_TRUE(game.WaitFor(
        [&] {
            window = game.Window(L"TFormMain");
            return window && VisibleRetryButton(window);
        },
        60))
        << "the face comes up";
    Sleep(1500); // the window's first paint, then the face's
    CreateDirectoryW(WinePath(ZV_BINARY_DIR "/shots").c_str(), nullptr);
    EXPECT_TRUE(SaveScreenPng(RectOf(window), WinePath(ZV_BINARY_DIR "/shots/game-failure.png")));
    EXPECT_EQ(server.Connections(), 1);

    HWND button = VisibleRetryButton(window);
    const RECT place = RectOf(button);
    const RECT client = RectOf(window);
    ClickAt(window, ((place.left + place.right) / 2 - client.left) * 96 / ExpectedDpi(),
            ((place.top + place.bottom) / 2 - client.top) * 96 / ExpectedDpi());
    EXPECT_TRUE(game.WaitFor([&] { return server.Connections() == 2; }, 20)) << "the click asks the server again";
    EXPECT_FALSE(IsWindowVisible(button)) << "the loading sign while the server keeps quiet";
    server.DropHeld();
    EXPECT_TRUE(game.WaitFor([&] { return VisibleRetryButton(window) != nullptr; }, 60)) << "and it fails again";
}

} // namespace
