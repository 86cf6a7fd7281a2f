/*
 * The location helpers resolve a special folder through the folder port, add the program's
 * subfolders, end the path with exactly one delimiter and create any missing folder, outermost
 * first, through the file port. An unresolved folder gives an empty path and creates nothing. A
 * failure to create a folder is not reported: the path is returned all the same. Each call
 * resolves the path anew.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Paths.h"
#include "common/uPublicUnit.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeKnownFolders.h"

namespace {

const std::wstring D(1, PathDelim);

// Only root, data and menu exist at first. The Programs path already ends with a delimiter, which
// shows that the helpers do not double it.
struct TLocationsFixture : ::testing::Test {
    TFakeKnownFolders Folders;
    TFakeFileSystem Files;
    TPorts Ports;
    TLocationsFixture()
    {
        Ports.Folders = &Folders;
        Ports.Files = &Files;
        Files.Directories = {D + L"root", D + L"root" + D + L"data", D + L"root" + D + L"menu"};
        Folders.Paths[TSpecialFolder::CommonAppData] = D + L"root" + D + L"data";
        Folders.Paths[TSpecialFolder::Programs] = D + L"root" + D + L"menu" + D; // already ends with the delimiter
        Folders.Paths[TSpecialFolder::DesktopDirectory] = D + L"root" + D + L"desk";
    }
};

TEST_F(TLocationsFixture, FoldersEndWithOneDelimiterAndAreCreatedOutermostFirst)
{
    const std::wstring data = D + L"root" + D + L"data" + D;
    // Two folders are made, outer first, and only the folders are made.
    EXPECT_EQ(GetSettingsFilePath(Ports), data + L"Zenqo" + D + L"vk" + D + L"lander.ini");
    EXPECT_EQ(Files.MadeDirectories, (std::vector<std::wstring>{data + L"Zenqo", data + L"Zenqo" + D + L"vk"}));
    EXPECT_TRUE(Files.Files.empty()) << "the settings file itself is not created";

    // The group name is added after the delimiter that Programs already ends with, so exactly one
    // delimiter stands between them.
    const std::wstring group = D + L"root" + D + L"menu" + D + L"Zenqo\u6e38\u620f\u4e2d\u5fc3" + D;
    EXPECT_EQ(GetProgramsGroupDir(Ports), group);
    EXPECT_TRUE(Files.DirectoryExists(group));

    // Resolved anew each time; an existing folder is not made again.
    Files.MadeDirectories.clear();
    // Both folders exist now, so nothing is made again.
    EXPECT_EQ(GetDataDir(Ports), data + L"Zenqo" + D + L"vk" + D);
    EXPECT_TRUE(Files.MadeDirectories.empty());

    EXPECT_EQ(GetDesktopDir(Ports), D + L"root" + D + L"desk" + D);
    EXPECT_EQ(GetInstalledExePath(Ports), data + L"Zenqo" + D + L"vk" + D + InstalledExeName);
}

TEST_F(TLocationsFixture, UnresolvedFolderGivesNoPathAndCreatesNothing)
{
    // The fixture never set StartMenu, so its path is empty.
    EXPECT_EQ(GetStartMenuDir(Ports), L"");
    Folders.Paths.erase(TSpecialFolder::CommonAppData);
    EXPECT_EQ(GetSettingsFilePath(Ports), L"");
    EXPECT_TRUE(Files.MadeDirectories.empty());
}

TEST_F(TLocationsFixture, FolderCreationFailuresAreSilent)
{
    // The outer folder cannot be made, yet the full path still comes back.
    Files.Unwritable.insert(D + L"root" + D + L"data" + D + L"Zenqo");
    EXPECT_EQ(GetDataDir(Ports), D + L"root" + D + L"data" + D + L"Zenqo" + D + L"vk" + D);
    // The inner folder is still tried (and fails because its parent is missing).
    EXPECT_EQ(Files.MadeDirectories.size(), 2u);
    EXPECT_FALSE(Files.DirectoryExists(D + L"root" + D + L"data" + D + L"Zenqo" + D + L"vk"));
}

} // namespace
