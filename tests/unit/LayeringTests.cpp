// The one rule of direction: only the backends include platform headers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Header names (as included) that belong to a platform's toolkit or library.
bool IsPlatformHeader(const std::string& name)
{
    static const std::regex pattern(
        R"(^(windows|winuser|wingdi|winbase|winreg|winhttp|wininet|wintrust|softpub|shlobj|shellapi|shlwapi|objbase|ole2|oleauto|olectl|exdisp|mshtml|mshtmhst|commctrl|gdiplus|tlhelp32|unknwn|comdef|windowsx|dwmapi|uxtheme)\.h$|^(gtk|gdk|glib|gio|webkit2|webkit|libsoup|curl|X11|cairo|pango)/)",
        std::regex::icase);
    return std::regex_search(name, pattern);
}

// Every #include of a platform header in the file.
std::vector<std::string> PlatformIncludes(const fs::path& file)
{
    static const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
    std::vector<std::string> found;
    std::ifstream in(file);
    std::string line;
    std::smatch match;
    while (std::getline(in, line))
        if (std::regex_search(line, match, include) && IsPlatformHeader(match[1].str()))
            found.push_back(match[1].str());
    return found;
}

TEST(Layering, PlatformHeaderPatternKnowsThePlatformHeaders)
{
    for (const char* name : {"windows.h", "Windows.h", "gtk/gtk.h", "webkit2/webkit2.h", "curl/curl.h", "shlobj.h",
                             "objbase.h", "winhttp.h", "glib/gstdio.h", "mshtml.h"})
        EXPECT_TRUE(IsPlatformHeader(name)) << name;
    for (const char* name : {"platform/IWindow.h", "string", "browser/IBrowser.h", "common/windowsish.h", "gtest/gtest.h"})
        EXPECT_FALSE(IsPlatformHeader(name)) << name;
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
