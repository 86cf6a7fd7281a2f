// The shipped program carries every picture of resources/resources.cmake
// byte for byte under its name, the one its application icon already holds
// included (found in the icon, not carried twice).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/AppIcon.h"
#include "platform/win32/Dpi.h"
#include "platform/win32/GdiPlusImage.h"
#include "platform/win32/Win32Resources.h"
#include "platform/win32/Win32Window.h"
#include "win32/WindowTestSupport.h"

namespace {

std::vector<std::uint8_t> ReadSourceFile(const std::string& path)
{
    std::ifstream in(std::filesystem::path(WinePath(path)), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// (resource name, file under resources/) of the build's picture table.
std::vector<std::pair<std::string, std::string>> PictureTable()
{
    const auto bytes = ReadSourceFile(ZV_SOURCE_DIR "/resources/resources.cmake");
    std::string text(bytes.begin(), bytes.end());
    const std::string opening = "set(ZV_PICTURES";
    const auto from = text.find(opening);
    const auto to = text.find(')', from);
    std::istringstream words(text.substr(from + opening.size(), to - from - opening.size()));
    std::vector<std::pair<std::string, std::string>> table;
    std::string name, file;
    while (words >> name >> file)
        table.emplace_back(name, file);
    return table;
}

struct TModuleAsData {
    HMODULE Module = LoadLibraryExW(WinePath(ZV_PROGRAM_FILE).c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ~TModuleAsData()
    {
        if (Module)
            FreeLibrary(Module);
    }
};

TEST(ProgramPictures, EveryPictureOfTheTableIsItsFileByteForByte)
{
    TModuleAsData program;
    ASSERT_NE(program.Module, nullptr) << ZV_PROGRAM_FILE;
    const TWin32Resources resources(program.Module);
    const auto table = PictureTable();
    ASSERT_GE(table.size(), 19u);
    for (const auto& [name, file] : table) {
        SCOPED_TRACE(name);
        const auto expected = ReadSourceFile(ZV_SOURCE_DIR "/resources/" + file);
        ASSERT_FALSE(expected.empty()) << file;
        const auto found = resources.Find(name);
        EXPECT_EQ(std::vector<std::uint8_t>(found.begin(), found.end()), expected);
    }
    EXPECT_TRUE(resources.Find("NoSuchImage").empty());
    EXPECT_TRUE(resources.Find("").empty());
    // The icon itself still loads from the program.
    HICON icon = static_cast<HICON>(LoadImageW(program.Module, AppIconResourceName, IMAGE_ICON, 48, 48, 0));
    EXPECT_NE(icon, nullptr);
    if (icon)
        DestroyIcon(icon);
}

TEST(ProgramPictures, AProgramWithoutAnIconHasNoIconPicture)
{
    // This test program carries no resources at all.
    const TWin32Resources own;
    EXPECT_TRUE(own.Find("AppIconImage").empty());
}

// The login background on screen at the run's DPI, read back and held
// against the program's two drawings brought to the window's device size:
// the 1x one as it is at 96 DPI; above, the 2x one (pixel for pixel at
// 192 DPI), clearly apart from the 1x one scaled up.
TEST(ProgramPicturesOnScreen, TheLoginBackgroundIsTheDrawingOfTheDisplaysScale)
{
    TModuleAsData program;
    ASSERT_NE(program.Module, nullptr) << ZV_PROGRAM_FILE;
    TWin32Resources resources(program.Module);
    TGdiPlusSession gdiPlus;
    TFakeDialogs errorBoxes;
    TWin32WindowFactory factory(resources, TEventNet(errorBoxes));
    TRecordingEvents events;
    TWindowParams params;
    params.ClassName = L"TZvArtTestForm";
    params.Bounds = TRect::FromSize(0, 0, 10, 10);
    params.Color = 0x000000;
    auto window = factory.NewWindow(params, events);
    ASSERT_TRUE(window->SetLayeredPictureResource(resources, "LoginBackImage", 255));
    window->RawShow(TRawShow::ShowNoActivate);
    PumpFor(std::chrono::milliseconds(300));

    const HWND hwnd = reinterpret_cast<HWND>(window->Handle());
    const RECT whole = RectOf(hwnd);
    const int width = whole.right - whole.left, height = whole.bottom - whole.top;
    const int dpi = ExpectedDpi();
    EXPECT_EQ(width, ZvScale(1120, dpi));
    // What of it the screen holds.
    RECT area{};
    const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    ASSERT_TRUE(IntersectRect(&area, &whole, &screen));
    const std::vector<std::uint32_t> shown = ScreenPixels(area);
    ASSERT_FALSE(shown.empty());
    CreateDirectoryW(WinePath(ZV_BINARY_DIR "/shots").c_str(), nullptr);
    SaveScreenPng(area, WinePath(ZV_BINARY_DIR "/shots/login-art-" + std::to_string(dpi) + ".png"));

    const auto one = TPicturePixels::Decode(resources.Find("LoginBackImage"));
    const auto two = TPicturePixels::Decode(resources.Find("LoginBackImage2x"));
    ASSERT_TRUE(one && two);
    const TPremultipliedPixels oneScaled = one->Render(width, height);
    const TPremultipliedPixels twoScaled = two->Render(width, height);
    // Mean difference per channel over the pixels opaque in both drawings
    // (the others show the desktop through).
    const auto channels = [](std::uint32_t a, std::uint32_t b) {
        int sum = 0;
        for (int shift = 0; shift < 24; shift += 8)
            sum += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        return sum;
    };
    long long toOne = 0, toTwo = 0, counted = 0;
    const int areaWidth = area.right - area.left;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const int x = area.left - whole.left + static_cast<int>(i) % areaWidth;
        const int y = area.top - whole.top + static_cast<int>(i) / areaWidth;
        const std::size_t at = static_cast<std::size_t>(y) * width + x;
        const std::uint32_t a = oneScaled.Pixels[at], b = twoScaled.Pixels[at];
        if ((a >> 24) != 0xFF || (b >> 24) != 0xFF)
            continue;
        toOne += channels(shown[i], a);
        toTwo += channels(shown[i], b);
        ++counted;
    }
    ASSERT_GT(counted, 10000);
    const double meanToOne = double(toOne) / (3.0 * counted), meanToTwo = double(toTwo) / (3.0 * counted);
    RecordProperty("MeanToOne", std::to_string(meanToOne));
    RecordProperty("MeanToTwo", std::to_string(meanToTwo));
    if (dpi <= 96) {
        EXPECT_LT(meanToOne, 0.5) << "the 1x drawing as it is";
    } else {
        EXPECT_LT(meanToTwo, dpi == 192 ? 0.5 : 1.0) << "the 2x drawing, at 192 DPI pixel for pixel";
        EXPECT_GT(meanToOne, 4 * meanToTwo + 1.0) << "not the 1x drawing scaled up";
    }
}

} // namespace
