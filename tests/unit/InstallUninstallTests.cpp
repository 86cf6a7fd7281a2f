// Install and uninstall steps over an in-memory file system: what happens to
// the installed copy when the new copy cannot be made, and what the
// uninstaller removes from the data folder when some of it cannot go.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/Paths.h"
#include "common/uPublicConfig.h"
#include "common/uPublicUnit.h"
#include "fakes/FakePorts.h"
#include "platform/IShortcuts.h"
#include "setup/uInstall.h"
#include "setup/uUnInstall.h"

namespace {

const std::wstring D(1, PathDelim);

class TRecordingShortcuts final : public IShortcuts {
public:
    std::map<std::wstring, TShortcut> Written;
    void Write(const std::wstring& shortcutFile, const TShortcut& shortcut) override
    {
        Written[shortcutFile] = shortcut;
    }
    std::wstring Resolve(const std::wstring& shortcutFile) override { return Read(shortcutFile).Target; }
    TShortcut Read(const std::wstring& shortcutFile) override
    {
        const auto it = Written.find(shortcutFile);
        return it == Written.end() ? TShortcut{} : it->second;
    }
    void Unpin(const std::wstring&) override {}
};

struct TSetupFixture : ::testing::Test {
    TFakePorts Fakes;
    TRecordingShortcuts Shortcuts;
    TPorts Ports;
    std::wstring DataDir;
    std::wstring Exe;

    TSetupFixture()
    {
        Ports = Fakes.Ports();
        Ports.Shortcuts = &Shortcuts;
        const std::wstring downloads = ExtractFileDir(Fakes.CommandLine.Path);
        for (std::wstring folder = downloads; folder.size() > 1; folder = ExtractFileDir(folder))
            Fakes.Files.Directories.insert(folder);
        Fakes.Files.Files[Fakes.CommandLine.Path] = {'n', 'e', 'w'};
        DataDir = GetDataDir(Ports);
        Exe = DataDir + InstalledExeName;
    }
};

TEST_F(TSetupFixture, AFailedCopyLeavesTheInstalledCopyAsItWas)
{
    struct TCase {
        const char* What;
        bool CopyThere;
        bool FullDisk;
        bool Held; // the copy runs, or a scanner holds it
        std::vector<std::uint8_t> After;
    };
    const TCase cases[] = {
        {"first start", false, false, false, {'n', 'e', 'w'}},
        {"newer file", true, false, false, {'n', 'e', 'w'}},
        {"disk full", true, true, false, {'o', 'l', 'd'}},
        {"copy held open", true, false, true, {'o', 'l', 'd'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Fakes.Files.Files.erase(Exe);
        if (c.CopyThere)
            Fakes.Files.Files[Exe] = {'o', 'l', 'd'};
        Fakes.Files.FullDisk = c.FullDisk;
        Fakes.Files.Locked.clear();
        if (c.Held)
            Fakes.Files.Locked.insert(Exe);
        Fakes.Files.CleanedTemporaries.clear();
        Shortcuts.Written.clear();

        EXPECT_TRUE(InstallOnStart(Ports));
        EXPECT_EQ(Fakes.Files.ReadAll(Exe), std::optional(c.After));
        // Temporaries of killed copies go first; the shortcuts are written all the same.
        EXPECT_EQ(Fakes.Files.CleanedTemporaries, std::vector<std::wstring>{Exe});
        EXPECT_EQ(Shortcuts.Read(DataDir + UninstallShortcutName).Target, Exe);
    }
}

TEST_F(TSetupFixture, AStartOfTheCopyItselfCopiesNothing)
{
    Fakes.Files.Files[Exe] = {'o', 'l', 'd'};
    Fakes.CommandLine.Path = Exe;
    EXPECT_TRUE(InstallOnStart(Ports));
    EXPECT_EQ(Fakes.Files.ReadAll(Exe), std::optional(std::vector<std::uint8_t>{'o', 'l', 'd'}));
    EXPECT_TRUE(Fakes.Files.CleanedTemporaries.empty());
}

TEST_F(TSetupFixture, ShortcutsNameTheIconBesideTheCopyWhereTheyNeedAnIconFile)
{
    InstallOnStart(Ports);
    const TShortcut link = Shortcuts.Read(DataDir + UninstallShortcutName);
    if (*InstalledIconName == L'\0') {
        EXPECT_EQ(link.IconPath, Exe);
    } else {
        EXPECT_EQ(link.IconPath, DataDir + InstalledIconName);
        EXPECT_EQ(Fakes.Files.ReadAll(DataDir + InstalledIconName), Fakes.Resources.Pictures["AppIconImage"]);
    }
}

// A new Linux home has no applications folder until some program adds an
// entry: the start-menu shortcut of the first start must not be lost.
TEST_F(TSetupFixture, TheStartMenuFolderIsMadeForItsShortcut)
{
    const std::wstring menu = D + L"home" + D + L"fresh" + D + L"applications";
    Fakes.Folders.Paths[TSpecialFolder::StartMenu] = menu;
    ASSERT_FALSE(Fakes.Files.DirectoryExists(menu));
    EXPECT_TRUE(InstallOnStart(Ports));
    EXPECT_TRUE(Fakes.Files.DirectoryExists(menu));
    EXPECT_EQ(Shortcuts.Read(menu + D + ProductTitle + ShortcutExtension).Target, Exe);
}

// A link the uninstaller cannot remove stops nothing: everything else in the
// data folder goes, and links are never entered.
TEST_F(TSetupFixture, TheDataFolderIsEmptiedAroundWhatCannotGo)
{
    const std::wstring outside = D + L"outside";
    Fakes.Files.Directories.insert(outside);
    Fakes.Files.Files[outside + D + L"keep.txt"] = {'k'};
    const std::wstring stuckLink = DataDir + L"stuck-link";
    const std::wstring folderLink = DataDir + L"folder-link";
    for (const auto& link : {stuckLink, folderLink}) {
        Fakes.Files.Directories.insert(link);
        Fakes.Files.Links.insert(link);
    }
    // What the fake shows through the stuck link keeps it from being removed.
    Fakes.Files.Files[stuckLink + D + L"through-the-link.txt"] = {'k'};
    Fakes.Files.Files[Exe] = {'o', 'l', 'd'};
    Fakes.Files.Files[DataDir + L"uninst.lnk"] = {'x'};
    Fakes.Files.Directories.insert(DataDir + L"sub");
    Fakes.Files.Files[DataDir + L"sub" + D + L"file"] = {'x'};

    RemoveDataFolderContents(Ports);

    EXPECT_FALSE(Fakes.Files.FileExists(Exe));
    EXPECT_FALSE(Fakes.Files.FileExists(DataDir + L"uninst.lnk"));
    EXPECT_FALSE(Fakes.Files.DirectoryExists(DataDir + L"sub"));
    EXPECT_TRUE(Fakes.Files.FileExists(outside + D + L"keep.txt"));
    // The stuck link was not entered; the other link is gone.
    EXPECT_TRUE(Fakes.Files.FileExists(stuckLink + D + L"through-the-link.txt"));
    EXPECT_FALSE(Fakes.Files.DirectoryExists(folderLink));
}

} // namespace
