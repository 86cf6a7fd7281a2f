/*
 * Checks where the program's well-known folders resolve and which ones it creates on the way.
 * Asking for the settings path makes the data folder but not the file, the programs group folder
 * is created, and every folder path ends in exactly one delimiter. ForceDirectories creates every
 * missing level and stays silent when a file blocks the way. On Linux the folders come from the
 * XDG places under the fixture's home and from user-dirs.dirs.
 */
#include <string>

#include "SystemFixture.h"
#include "common/uPublicUnit.h"

namespace {

using namespace std::string_literals;
using TLocations = TSystemFixture;

// D is the platform's path delimiter as a one-character string, which is used to join path pieces.
const std::wstring D(1, PathDelim);

TEST_F(TLocations, SettingsPathCreatesTheDataFolderButNotTheFile)
{
    const std::wstring common = GetSpecialFolder(Ports, TSpecialFolder::CommonAppData);
    ASSERT_FALSE(common.empty());
    ASSERT_EQ(common.back(), PathDelim);
    // The data folder is removed first, so that the next check proves GetSettingsFilePath creates
    // it.
    RemoveTree(common + L"Zenqo");
    ASSERT_FALSE(Ports.Files->DirectoryExists(common + L"Zenqo"));

    const std::wstring settings = GetSettingsFilePath(Ports);
    EXPECT_EQ(settings, common + L"Zenqo" + D + L"vk" + D + L"lander.ini");
    EXPECT_TRUE(Ports.Files->DirectoryExists(common + L"Zenqo" + D + L"vk"));
    EXPECT_FALSE(Ports.Files->FileExists(settings));

    const std::wstring group = GetProgramsGroupDir(Ports);
    EXPECT_EQ(group, GetSpecialFolder(Ports, TSpecialFolder::Programs) + L"Zenqo\u6e38\u620f\u4e2d\u5fc3" + D);
    EXPECT_TRUE(Ports.Files->DirectoryExists(group));

    // A doubled delimiter at the end would mean a delimiter was appended to a path that already
    // had one.
    for (const std::wstring& folder : {GetDesktopDir(Ports), GetStartMenuDir(Ports), GetTempDir(Ports)}) {
        ASSERT_FALSE(folder.empty());
        EXPECT_EQ(folder.back(), PathDelim);
        EXPECT_NE(folder.substr(folder.size() - 2), D + D);
    }
    // Removes what GetSettingsFilePath created, so later runs start without it.
    RemoveTree(common + L"Zenqo");
}

TEST_F(TLocations, ForceDirectoriesMakesEveryLevelAndIgnoresFailures)
{
    const std::wstring deep = Scratch() + L"a" + D + L"b b" + D + L"\u6e38" + D;
    ForceDirectories(Ports, deep);
    EXPECT_TRUE(Ports.Files->DirectoryExists(deep));
    // A file in the way: nothing is made, nothing is thrown.
    WriteBytes(Scratch() + L"file", "x");
    // The file blocks the path, so nothing can be made beneath it; the call must neither throw nor
    // create sub.
    ForceDirectories(Ports, Scratch() + L"file" + D + L"sub" + D);
    EXPECT_FALSE(Ports.Files->DirectoryExists(Scratch() + L"file" + D + L"sub"));
}

#ifndef _WIN32
TEST_F(TLocations, LinuxFoldersFollowTheXdgPlaces)
{
    // The fixture's home folder is expected under the scratch folder, and each expected path here
    // is built from it.
    const std::wstring home = Scratch() + L"home";
    EXPECT_EQ(Ports.Folders->SpecialFolderPath(TSpecialFolder::CommonAppData), home + L"/.local/share");
    EXPECT_EQ(Ports.Folders->SpecialFolderPath(TSpecialFolder::Programs), home + L"/.local/share/applications");
    EXPECT_EQ(Ports.Folders->SpecialFolderPath(TSpecialFolder::StartMenu), home + L"/.local/share/applications");
    EXPECT_EQ(Ports.Folders->TempDir(), Scratch() + L"tmp/");

    struct TCase {
        std::string UserDirs;
        std::wstring Desktop;
    };
    // The desktop is read from XDG_DESKTOP_DIR with $HOME expanded. Comment lines, leading spaces
    // and CRLF endings are accepted. An unquoted value, or one that is not valid UTF-8, falls back
    // to Desktop under home. The last row uses the s suffix so that its embedded NUL stays in the
    // string.
    const TCase cases[] = {
        {"", home + L"/Desktop"}, // no user-dirs.dirs
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", home + L"/Schreibtisch"},
        {"XDG_DOWNLOAD_DIR=\"$HOME/dl\"\r\n  XDG_DESKTOP_DIR=\"/srv/\u684c\u9762\"\r\n", L"/srv/\u684c\u9762"},
        {"XDG_DESKTOP_DIR=relative\n", home + L"/Desktop"}, // malformed: fallback
        {"XDG_DESKTOP_DIR=\"\xff\0\"\n"s, home + L"/Desktop"},
    };
    // user-dirs.dirs is written inside .config, which must exist before the first case runs.
    ForceDirectories(Ports, home + L"/.config/");
    for (const auto& c : cases) {
        // An empty row stands for a missing file, so the file from the previous row is removed.
        if (c.UserDirs.empty())
            Ports.Files->RemoveFile(home + L"/.config/user-dirs.dirs");
        else
            WriteBytes(home + L"/.config/user-dirs.dirs", c.UserDirs);
        EXPECT_EQ(Ports.Folders->SpecialFolderPath(TSpecialFolder::DesktopDirectory), c.Desktop) << c.UserDirs;
    }
}
#endif

} // namespace
