// The one rule of direction: only the backends include platform headers.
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
    static const std::set<std::string> headers = {
        "windows.h", "winuser.h", "wingdi.h", "winbase.h", "winreg.h", "winhttp.h", "wininet.h", "wintrust.h",
        "softpub.h", "shlobj.h", "shellapi.h", "shlwapi.h", "objbase.h", "ole2.h", "oleauto.h", "olectl.h",
        "exdisp.h", "mshtml.h", "mshtmhst.h", "commctrl.h", "gdiplus.h", "tlhelp32.h", "unknwn.h", "comdef.h",
        "windowsx.h", "dwmapi.h", "uxtheme.h"};
    static const std::vector<std::string> folders = {"gtk/", "gdk/", "glib/", "gio/", "webkit2/", "webkit/",
                                                     "libsoup/", "curl/", "x11/", "cairo/", "pango/"};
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
    for (const char* name : {"platform/IWindow.h", "string", "browser/IBrowser.h", "common/windowsish.h", "gtest/gtest.h"})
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

TEST(Layering, OnlyTheBackendsIncludePlatformHeaders)
{
    const fs::path root = ZV_SOURCE_DIR;
    ASSERT_TRUE(fs::exists(root / "platform" / "IWindow.h"));
    std::vector<std::string> leaks;
    int scanned = 0;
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
            ++scanned;
            for (const auto& header : PlatformIncludes(entry.path()))
                leaks.push_back(text + " includes " + header);
        }
    }
    EXPECT_GT(scanned, 0);
    EXPECT_TRUE(leaks.empty()) << testing::PrintToString(leaks);
}

} // namespace
