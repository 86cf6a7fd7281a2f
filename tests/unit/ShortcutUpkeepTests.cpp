// How the install and the uninstaller treat shortcut files: the uninstaller
// decides by the target a link holds, never by resolving it, and the install
// leaves a shortcut that already says what it would write untouched.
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

// Shortcut files in memory. Resolving answers what the shell's search and
// link tracking would find (ShellFinds), and every resolve and write is kept.
class TShellShortcuts final : public IShortcuts {
public:
    std::map<std::wstring, TShortcut> Files;
    std::map<std::wstring, std::wstring> ShellFinds;
    std::vector<std::wstring> Writes;
    std::vector<std::wstring> Resolved;

    void Write(const std::wstring& shortcutFile, const TShortcut& shortcut) override
    {
        Writes.push_back(shortcutFile);
        Files[shortcutFile] = shortcut;
    }
    std::wstring Resolve(const std::wstring& shortcutFile) override
    {
        Resolved.push_back(shortcutFile);
        const auto found = ShellFinds.find(shortcutFile);
        return found != ShellFinds.end() ? found->second : Read(shortcutFile).Target;
    }
    TShortcut Read(const std::wstring& shortcutFile) override
    {
        const auto it = Files.find(shortcutFile);
        return it == Files.end() ? TShortcut{} : it->second;
    }
    void Unpin(const std::wstring&) override {}
};

struct TShortcutUpkeep : ::testing::Test {
    TFakePorts Fakes;
    TShellShortcuts Shortcuts;
    TPorts Ports;
    std::wstring Desktop = D + L"desk";
    std::wstring Exe;

    TShortcutUpkeep()
    {
        Ports = Fakes.Ports();
        Ports.Shortcuts = &Shortcuts;
        Fakes.Folders.Paths[TSpecialFolder::DesktopDirectory] = Desktop;
        Fakes.Folders.Paths[TSpecialFolder::StartMenu] = D + L"menu";
        Fakes.Folders.Paths[TSpecialFolder::Programs] = D + L"menu" + D + L"programs";
        for (const auto& folder : {Desktop, D + L"menu", D + L"menu" + D + L"programs"})
            Fakes.Files.Directories.insert(folder);
        const std::wstring downloads = ExtractFileDir(Fakes.CommandLine.Path);
        for (std::wstring folder = downloads; folder.size() > 1; folder = ExtractFileDir(folder))
            Fakes.Files.Directories.insert(folder);
        Fakes.Files.Files[Fakes.CommandLine.Path] = {'n', 'e', 'w'};
        Exe = GetDataDir(Ports) + InstalledExeName;
    }

    std::wstring DesktopLink(const std::wstring& name) const { return Desktop + D + name + ShortcutExtension; }
};

TEST_F(TShortcutUpkeep, TheUninstallerGoesByTheTargetALinkHoldsAndNeverResolves)
{
    ASSERT_TRUE(InstallOnStart(Ports));
    const std::wstring ours = DesktopLink(ProductTitle);
    ASSERT_EQ(Shortcuts.Read(ours).Target, Exe);
    // A link to a copy that was moved away: the shell's search would find
    // the installed copy for it, but the file the link names is gone.
    const std::wstring movedAway = DesktopLink(L"old");
    TShortcut old = Shortcuts.Read(ours);
    old.Target = D + L"moved" + D + InstalledExeName;
    Shortcuts.Files[movedAway] = old;
    Shortcuts.ShellFinds[movedAway] = Exe;
    // Another program's link, and one that the shell would resolve slowly.
    const std::wstring other = DesktopLink(L"other");
    Fakes.Files.Files[D + L"other.exe"] = {'o'};
    Shortcuts.Files[other] = TShortcut{D + L"other.exe", {}, D, {}, {}, 0};
    Shortcuts.ShellFinds[other] = Exe;
    for (const auto& file : {ours, movedAway, other})
        Fakes.Files.Files[file] = {'l'};

    RemoveDesktopShortcuts(Ports);
    RemoveMenuShortcuts(Ports);

    EXPECT_FALSE(Fakes.Files.FileExists(ours));
    EXPECT_TRUE(Fakes.Files.FileExists(movedAway));
    EXPECT_TRUE(Fakes.Files.FileExists(other));
    EXPECT_TRUE(Shortcuts.Resolved.empty()) << "resolved " << Shortcuts.Resolved.size() << " links";
}

TEST_F(TShortcutUpkeep, ASecondStartWritesOnlyTheShortcutsThatAreMissingOrSaySomethingElse)
{
    ASSERT_TRUE(InstallOnStart(Ports));
    const std::vector<std::wstring> firstWrites = Shortcuts.Writes;
    ASSERT_EQ(firstWrites.size(), 5u);
    const std::wstring desktop = DesktopLink(ProductTitle);
    ASSERT_EQ(Shortcuts.Files.count(desktop), 1u);

    struct TCase {
        const char* What;
        void (*Change)(TShortcut&); // null: the shortcut file is deleted
        bool Rewritten;
    };
    const TCase cases[] = {
        {"unchanged", [](TShortcut&) {}, false},
        {"deleted by the user", nullptr, true},
        {"other target", [](TShortcut& s) { s.Target += L".old"; }, true},
        {"arguments added", [](TShortcut& s) { s.Arguments = L"/autorun"; }, true},
        {"other working folder", [](TShortcut& s) { s.WorkingFolder = D + L"elsewhere" + D; }, true},
        {"other description", [](TShortcut& s) { s.Description = L"x"; }, true},
        {"other icon", [](TShortcut& s) { s.IconPath = D + L"other.ico"; }, true},
        {"other icon index", [](TShortcut& s) { s.IconIndex = 3; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const TShortcut written = Shortcuts.Files[desktop];
        if (c.Change)
            c.Change(Shortcuts.Files[desktop]);
        else
            Shortcuts.Files.erase(desktop);
        Shortcuts.Writes.clear();

        ASSERT_TRUE(InstallOnStart(Ports));

        const std::vector<std::wstring> expected =
            c.Rewritten ? std::vector<std::wstring>{desktop} : std::vector<std::wstring>{};
        EXPECT_EQ(Shortcuts.Writes, expected);
        EXPECT_EQ(Shortcuts.Read(desktop).Target, written.Target);
        EXPECT_EQ(Shortcuts.Read(desktop).Arguments, written.Arguments);
        EXPECT_EQ(Shortcuts.Read(desktop).IconIndex, written.IconIndex);
    }
}

} // namespace
