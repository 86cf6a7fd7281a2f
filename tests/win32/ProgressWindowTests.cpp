// The download progress window of the Windows backend under Wine: what it
// shows, its cancel button and close box, and a picture of it
// (build/windows/shots/update-progress.png).
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include "WindowTestSupport.h"
#include "platform/win32/Win32ProgressWindow.h"

namespace {

const wchar_t* Caption = L"ZenqoVarkon progress test";

std::wstring TextOf(HWND window)
{
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

// The child of a class whose text is the given one (any text when empty).
HWND ChildOf(HWND parent, const wchar_t* className, const std::wstring& text = L"")
{
    for (HWND child = FindWindowExW(parent, nullptr, className, nullptr); child != nullptr;
         child = FindWindowExW(parent, child, className, nullptr))
        if (text.empty() || TextOf(child) == text)
            return child;
    return nullptr;
}

TEST(Win32ProgressWindow, ShowsTheDownloadAndCancelsFromTheButtonAndTheCloseBox)
{
    int cancels = 0;
    TProgressParams params;
    params.Caption = Caption;
    params.Text = L"正在下载新版本1.2.0.1，请稍候…";
    params.CancelText = L"取消";
    params.Cancel = [&cancels] { ++cancels; };
    auto progress = ShowWin32ProgressWindow(params);
    ASSERT_NE(progress, nullptr);
    HWND window = FindWindowW(L"TZvProgress", Caption);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsWindowVisible(window));

    progress->SetProgress(0.4, L"已下载 1.7 MB / 4.2 MB");
    HWND bar = ChildOf(window, PROGRESS_CLASSW);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 400);
    EXPECT_NE(ChildOf(window, L"Static", L"已下载 1.7 MB / 4.2 MB"), nullptr);
    EXPECT_NE(ChildOf(window, L"Static", L"正在下载新版本1.2.0.1，请稍候…"), nullptr);
    HWND button = ChildOf(window, L"Button", L"取消");
    ASSERT_NE(button, nullptr);
    PumpFor(std::chrono::milliseconds(300));
    CreateDirectoryW(WinePath(ZV_BINARY_DIR "/shots").c_str(), nullptr);
    EXPECT_TRUE(SaveScreenPng(RectOf(window), WinePath(ZV_BINARY_DIR "/shots/update-progress.png")));

    // An unknown whole: the bar moves on its own, the count stays readable.
    progress->SetProgress(-1, L"已下载 2.0 MB");
    EXPECT_NE(GetWindowLongPtrW(bar, GWL_STYLE) & PBS_MARQUEE, 0);
    EXPECT_NE(ChildOf(window, L"Static", L"已下载 2.0 MB"), nullptr);
    progress->SetProgress(0.5, L"已下载 2.1 MB / 4.2 MB");
    EXPECT_EQ(GetWindowLongPtrW(bar, GWL_STYLE) & PBS_MARQUEE, 0);
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 500);

    SendMessageW(button, BM_CLICK, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return cancels == 1; }));
    EXPECT_FALSE(IsWindowEnabled(button)) << "one cancel is enough";

    // The close box cancels too and leaves the window to its owner.
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(cancels, 2);
    EXPECT_TRUE(IsWindow(window));

    progress.reset();
    EXPECT_FALSE(IsWindow(window));
}

} // namespace
