// The program's icon comes at every size asked for, each its own icon. A
// shared load (LR_SHARED) gives back the first size loaded whatever size is
// asked on Windows; Wine's shared load picks by size, so here the fault shows
// only as the same size asked twice giving back the same icon.
#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <utility>
#include <vector>

#include "platform/win32/AppIcon.h"
#include "platform/win32/GdiPlusImage.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Win32Window.h"
#include "win32/WindowTestSupport.h"

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

namespace {

// The program mapped as a module (nothing of it runs), as the program sees
// itself: the system caches a module's shared icons, not a data file's.
struct TProgramAsData {
    HMODULE Module = LoadLibraryExW(WinePath(ZV_PROGRAM_FILE).c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    ~TProgramAsData()
    {
        if (Module)
            FreeLibrary(Module);
    }
};

// The side of the icon's colour picture (its mask when it has none).
SIZE IconPixels(HICON icon)
{
    ICONINFO info{};
    if (!GetIconInfo(icon, &info))
        return {0, 0};
    const TBitmapHandle color(info.hbmColor);
    const TBitmapHandle mask(info.hbmMask);
    BITMAP bitmap{};
    if (color) {
        GetObjectW(color.Get(), sizeof(bitmap), &bitmap);
        return {bitmap.bmWidth, bitmap.bmHeight};
    }
    GetObjectW(mask.Get(), sizeof(bitmap), &bitmap);
    return {bitmap.bmWidth, bitmap.bmHeight / 2};
}

TEST(ApplicationIcon, EverySizeTheSystemAsksForComesAtThatSizeAsAnIconOfItsOwn)
{
    TProgramAsData program;
    ASSERT_NE(program.Module, nullptr) << ZV_PROGRAM_FILE;
    // Small and large icons at 100, 125, 150, 200 and 250 %, and the taskbar's 64.
    std::vector<TIconHandle> icons;
    std::set<HICON> handles;
    for (const int pixels : {16, 20, 24, 32, 40, 48, 64}) {
        SCOPED_TRACE(pixels);
        TIconHandle icon = LoadModuleIcon(program.Module, pixels);
        ASSERT_TRUE(icon);
        const SIZE size = IconPixels(icon.Get());
        EXPECT_EQ(size.cx, pixels);
        EXPECT_EQ(size.cy, pixels);
        handles.insert(icon.Get());
        icons.push_back(std::move(icon));
    }
    EXPECT_EQ(handles.size(), icons.size()) << "each size is an icon of its own";
    // The first size asked for again is a new icon, not the cached one.
    TIconHandle again = LoadModuleIcon(program.Module, 16);
    ASSERT_TRUE(again);
    EXPECT_EQ(handles.count(again.Get()), 0u);
    EXPECT_EQ(IconPixels(again.Get()).cx, 16);
}

TEST(ApplicationIcon, TheSizesAreTheSystemsSmallAndLargeIconsAtTheScale)
{
    // GetSystemMetricsForDpi's answer: 16 and 32 pixels at 96 DPI, scaled.
    struct TCase {
        int Dpi, Small, Large;
    } cases[] = {{96, 16, 32}, {120, 20, 40}, {144, 24, 48}, {192, 32, 64}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Dpi);
        EXPECT_EQ(ApplicationIconPixels(TIconSize::Small, c.Dpi), c.Small);
        EXPECT_EQ(ApplicationIconPixels(TIconSize::Large, c.Dpi), c.Large);
    }
}

TEST(ApplicationIcon, AProgramWithoutAnIconGetsTheSystemsIconAsItsOwn)
{
    // This test program carries no icon.
    EXPECT_FALSE(LoadModuleIcon(GetModuleHandleW(nullptr), 16));
    TIconHandle icon = LoadApplicationIcon(TIconSize::Small, 96);
    ASSERT_TRUE(icon);
    EXPECT_NE(icon.Get(), LoadIconW(nullptr, IDI_APPLICATION)) << "a copy: destroying it leaves the system's alone";
}

} // namespace

namespace {

class ApplicationIconOfAWindow : public ::testing::Test {
protected:
    TGdiPlusSession GdiPlus;
    TTestPictures Pictures;
    TFakeDialogs ErrorBoxes;
    TWin32WindowFactory Factory{Pictures, TEventNet(ErrorBoxes)};
    TRecordingEvents Events;

    std::unique_ptr<IWindow> NewWindow()
    {
        TWindowParams params;
        params.ClassName = L"TZvIconTestForm";
        params.Caption = L"ZvIconTest";
        params.Bounds = TRect::FromSize(40, 30, 300, 200);
        return Factory.NewWindow(params, Events);
    }
    static SIZE IconOf(const IWindow& window, WPARAM which)
    {
        auto icon =
            reinterpret_cast<HICON>(SendMessageW(reinterpret_cast<HWND>(window.Handle()), WM_GETICON, which, 0));
        return icon ? IconPixels(icon) : SIZE{0, 0};
    }
};

TEST_F(ApplicationIconOfAWindow, TheCaptionIconsAreAtTheWindowsScaleAndFollowAChangeOfIt)
{
    auto window = NewWindow();
    window->SetIconFromApplication();
    const int dpi = ExpectedDpi();
    EXPECT_EQ(IconOf(*window, ICON_SMALL).cx, ApplicationIconPixels(TIconSize::Small, dpi));
    EXPECT_EQ(IconOf(*window, ICON_BIG).cx, ApplicationIconPixels(TIconSize::Large, dpi));

    // Moved to a monitor at 200 %: the system says so with WM_DPICHANGED.
    const RECT suggested{60, 45, 60 + 600, 45 + 400};
    SendMessageW(reinterpret_cast<HWND>(window->Handle()), WM_DPICHANGED, MAKEWPARAM(192, 192),
                 reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(IconOf(*window, ICON_SMALL).cx, ApplicationIconPixels(TIconSize::Small, 192));
    EXPECT_EQ(IconOf(*window, ICON_BIG).cx, ApplicationIconPixels(TIconSize::Large, 192));
}

} // namespace
