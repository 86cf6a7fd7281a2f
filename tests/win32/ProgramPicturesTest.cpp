// The shipped program carries every picture of resources/resources.cmake
// byte for byte under its name, the one its application icon already holds
// included (found in the icon, not carried twice).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/AppIcon.h"
#include "platform/win32/Win32Resources.h"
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

} // namespace
