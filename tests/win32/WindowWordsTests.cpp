// The window port's words and Win32's numbers: each word has one number and
// comes back from it, and the numbers are the ones the system and the
// program's earlier windows use.
#include <gtest/gtest.h>

#include <windows.h>

#include "fakes/WindowWordNames.h"
#include "platform/win32/WindowWords.h"

namespace {

// Sets one trait at a time on an all-false TWindowTraits and checks it maps to exactly its one
// style or extended-style bit. It then checks that TraitsOf reads those bits back while ignoring
// popup, visible, clip-children and no-activate bits.
TEST(WindowWords, EachTraitIsOneBitOfItsWordAndComesBack)
{
    const struct {
        const char* Name;
        bool TWindowTraits::*Trait;
        DWORD Style;
        DWORD ExStyle;
    } cases[] = {
        {"taskbar button", &TWindowTraits::TaskbarButton, 0, WS_EX_APPWINDOW},
        {"tool window", &TWindowTraits::ToolWindow, 0, WS_EX_TOOLWINDOW},
        {"keep above", &TWindowTraits::KeepAbove, 0, WS_EX_TOPMOST},
        {"layered", &TWindowTraits::Layered, 0, WS_EX_LAYERED},
        {"system menu", &TWindowTraits::SystemMenu, WS_SYSMENU, 0},
        {"minimizable", &TWindowTraits::Minimizable, WS_MINIMIZEBOX, 0},
        {"maximizable", &TWindowTraits::Maximizable, WS_MAXIMIZEBOX, 0},
    };
    for (const auto& c : cases) {
        TWindowTraits traits;
        // The member pointer picks which bool of the fresh traits is set.
        traits.*c.Trait = true;
        EXPECT_EQ(StyleBitsOf(traits), c.Style) << c.Name;
        EXPECT_EQ(ExStyleBitsOf(traits), c.ExStyle) << c.Name;
        // Bits the traits do not name change nothing.
        EXPECT_EQ(TraitsOf(c.Style | WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, c.ExStyle | WS_EX_NOACTIVATE), traits)
            << c.Name;
    }
    // No bits give the default traits.
    EXPECT_EQ(TraitsOf(0, 0), TWindowTraits{});
}

// Every word must decode to its command. Rows marked Made must also be produced by SysCommandWord.
// The other rows check decoding only: e.g. SC_CLOSE with low bits set still decodes to Close,
// while SC_SIZE with an edge decodes to Other.
TEST(WindowWords, SystemCommandsAndTheirWords)
{
    const struct {
        WPARAM Word;
        TSysCommand Command;
        bool Made; // the word the command is sent with
    } cases[] = {
        {SC_MINIMIZE, TSysCommand::Minimize, true},
        {SC_MAXIMIZE, TSysCommand::Maximize, true},
        {SC_RESTORE, TSysCommand::Restore, true},
        {SC_CLOSE, TSysCommand::Close, true},
        {SC_MOVE, TSysCommand::Move, true},
        {0xF011, TSysCommand::MoveByMouse, true},
        {0, TSysCommand::ToTray, true},
        {0xF012, TSysCommand::MoveByMouse, false},
        {SC_CLOSE | 3, TSysCommand::Close, false},
        {SC_SIZE | WMSZ_RIGHT, TSysCommand::Other, false},
        {SC_KEYMENU, TSysCommand::Other, false},
        {SC_SCREENSAVE, TSysCommand::Other, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SysCommandOf(c.Word), c.Command) << std::hex << c.Word;
        if (c.Made) {
            EXPECT_EQ(SysCommandWord(c.Command), c.Word) << SysCommandName(c.Command);
        }
    }
    // Other has no word to send.
    EXPECT_FALSE(SysCommandWord(TSysCommand::Other).has_value());
}

TEST(WindowWords, RequestsTrayPressesAndResizeEdges)
{
    // 1025 is WM_USER plus one; WM_USER itself and WM_TRAYICON must not decode as requests.
    EXPECT_EQ(RequestMessage(TWindowRequest::ReloadGame), 1025u);
    EXPECT_EQ(RequestOf(1025), TWindowRequest::ReloadGame);
    EXPECT_FALSE(RequestOf(WM_USER).has_value());
    EXPECT_FALSE(RequestOf(WM_TRAYICON).has_value());
    EXPECT_EQ(WM_TRAYICON, 1230u);

    EXPECT_EQ(TrayPressOf(WM_LBUTTONDOWN), TMouseButton::Left);
    EXPECT_EQ(TrayPressOf(WM_RBUTTONDOWN), TMouseButton::Right);
    EXPECT_EQ(TrayPressOf(WM_MBUTTONDOWN), TMouseButton::Middle);
    // Only button-down presses count, so moves, releases and double-clicks give no button.
    for (LPARAM other : {WM_MOUSEMOVE, WM_LBUTTONUP, WM_RBUTTONUP, WM_LBUTTONDBLCLK})
        EXPECT_FALSE(TrayPressOf(other).has_value()) << other;

    // None keeps the system's answer; any other edge replaces HTCLIENT with the matching HT code.
    EXPECT_EQ(HitTestAnswer(TResizeEdge::None, HTCAPTION), HTCAPTION);
    EXPECT_EQ(HitTestAnswer(TResizeEdge::Right, HTCLIENT), HTRIGHT);
    EXPECT_EQ(HitTestAnswer(TResizeEdge::Bottom, HTCLIENT), HTBOTTOM);
    EXPECT_EQ(HitTestAnswer(TResizeEdge::BottomRight, HTCLIENT), HTBOTTOMRIGHT);
}

} // namespace
