// The one rule of direction: only the backends include platform headers.
// The build holds each layer of the logic to the folders it may include
// (cmake/Layers.cmake, tried by tests/layering); these read what it cannot
// see: headers no source of the build includes, and includes that climb out
// of their folder with "..", which no include root can stop.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Lower(std::string text)
{
    for (auto& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Header names (as included) that belong to a platform's toolkit or library.
bool IsPlatformHeader(const std::string& name)
{
    // clang-format off
    static const std::set<std::string> headers = {
        "windows.h", "winuser.h", "wingdi.h", "winbase.h", "winreg.h", "winhttp.h", "wininet.h", "wintrust.h",
        "softpub.h", "shlobj.h", "shellapi.h", "shlwapi.h", "objbase.h", "ole2.h", "oleauto.h", "olectl.h",
        "exdisp.h", "mshtml.h", "mshtmhst.h", "commctrl.h", "gdiplus.h", "tlhelp32.h", "unknwn.h", "comdef.h",
        "windowsx.h", "dwmapi.h", "uxtheme.h"};
    static const std::vector<std::string> folders = {"gtk/", "gdk/", "glib/", "gio/", "webkit2/", "webkit/",
                                                     "libsoup/", "curl/", "x11/", "cairo/", "pango/"};
    // clang-format on
    const std::string lower = Lower(name);
    if (headers.count(lower) > 0)
        return true;
    for (const auto& folder : folders)
        if (lower.rfind(folder, 0) == 0)
            return true;
    return lower == "glib.h" || lower == "gtk.h";
}

// The header named by an #include line, or nothing.
std::string IncludedName(const std::string& line)
{
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#')
        return {};
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0)
        return {};
    i = line.find_first_of("<\"", i + 7);
    if (i == std::string::npos)
        return {};
    const std::size_t end = line.find_first_of(">\"", i + 1);
    if (end == std::string::npos)
        return {};
    return line.substr(i + 1, end - i - 1);
}

// Every #include of a platform header in the file.
std::vector<std::string> PlatformIncludes(const fs::path& file)
{
    std::vector<std::string> found;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const std::string name = IncludedName(line);
        if (!name.empty() && IsPlatformHeader(name))
            found.push_back(name);
    }
    return found;
}

TEST(Layering, PlatformHeaderPatternKnowsThePlatformHeaders)
{
    for (const char* name : {"windows.h", "Windows.h", "gtk/gtk.h", "webkit2/webkit2.h", "curl/curl.h", "shlobj.h",
                             "objbase.h", "winhttp.h", "glib/gstdio.h", "mshtml.h"})
        EXPECT_TRUE(IsPlatformHeader(name)) << name;
    for (const char* name :
         {"platform/IWindow.h", "string", "browser/IBrowser.h", "common/windowsish.h", "gtest/gtest.h"})
        EXPECT_FALSE(IsPlatformHeader(name)) << name;
    const struct {
        const char* Line;
        const char* Name;
    } lines[] = {{"#include <windows.h>", "windows.h"},
                 {"  #  include \"gtk/gtk.h\" // ui", "gtk/gtk.h"},
                 {"// #include <windows.h>", ""},
                 {"#pragma once", ""}};
    for (const auto& l : lines)
        EXPECT_EQ(IncludedName(l.Line), l.Name) << l.Line;
}

// Every source and header of the logic (the backends left out), relative to
// the source root.
std::vector<fs::path> LogicFiles(const fs::path& root)
{
    std::vector<fs::path> files;
    for (const char* layer : {"app", "common", "setup", "update", "ui", "announce", "browser", "platform"}) {
        const fs::path folder = root / layer;
        if (!fs::exists(folder))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file())
                continue;
            const fs::path relative = fs::relative(entry.path(), root);
            const std::string ext = relative.extension().string();
            if (ext != ".h" && ext != ".hpp" && ext != ".cpp" && ext != ".c")
                continue;
            const std::string text = relative.generic_string();
            if (text.rfind("platform/win32/", 0) == 0 || text.rfind("platform/gtk/", 0) == 0)
                continue;
            files.push_back(relative);
        }
    }
    return files;
}

// Whether an included name climbs out of the including file's folder.
bool Climbs(const std::string& name)
{
    return name.rfind("../", 0) == 0 || name.find("/../") != std::string::npos || name == "..";
}

TEST(Layering, OnlyTheBackendsIncludePlatformHeaders)
{
    const fs::path root = ZV_SOURCE_DIR;
    ASSERT_TRUE(fs::exists(root / "platform" / "IWindow.h"));
    std::vector<std::string> leaks;
    const auto files = LogicFiles(root);
    EXPECT_FALSE(files.empty());
    for (const auto& file : files)
        for (const auto& header : PlatformIncludes(root / file))
            leaks.push_back(file.generic_string() + " includes " + header);
    EXPECT_TRUE(leaks.empty()) << testing::PrintToString(leaks);
}

TEST(Layering, NoIncludeClimbsOutOfItsFolder)
{
    for (const char* name : {"../platform/gtk/GtkWindow.h", "ui/../platform/win32/Handles.h", ".."})
        EXPECT_TRUE(Climbs(name)) << name;
    for (const char* name : {"ui/uFormMain.h", "common/..Dots.h", "string"})
        EXPECT_FALSE(Climbs(name)) << name;

    const fs::path root = ZV_SOURCE_DIR;
    std::vector<std::string> climbs;
    for (const auto& file : LogicFiles(root)) {
        std::ifstream in(root / file);
        std::string line;
        while (std::getline(in, line)) {
            const std::string name = IncludedName(line);
            if (Climbs(name))
                climbs.push_back(file.generic_string() + " includes " + name);
        }
    }
    EXPECT_TRUE(climbs.empty()) << testing::PrintToString(climbs);
}

} // namespace
