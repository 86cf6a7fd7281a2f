// Install and uninstall on a computer shared by several users: which data
// folder a user's shortcuts and settings go to, and which folders the user's
// uninstall takes, decided from the owner and content answers of the files.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/Paths.h"
#include "common/TextUtf8.h"
#include "common/uPublicConfig.h"
#include "common/uPublicUnit.h"
#include "fakes/FakePorts.h"
#include "fakes/FakeSetupPorts.h"
#include "setup/uInstall.h"
#include "setup/uUnInstall.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

// Paths are built with the platform's delimiter, so the expected paths match what the code under
// test builds.
const std::wstring D(1, PathDelim);
// The three contents tell files apart: the program being run, an older copy, and a program the
// user did not install.
const TBytes NewProgram{'n', 'e', 'w'};
const TBytes OldProgram{'o', 'l', 'd'};
const TBytes Planted{'e', 'v', 'i', 'l'};

// One TPorts routes every call through fakes. It starts from Fakes.Ports(), and then the shortcut,
// process and registry ports are replaced by fixture members whose records the tests inspect.
struct TSharedComputer : ::testing::Test {
    TFakePorts Fakes;
    TFakeShortcuts Shortcuts;
    TFakeProcesses Processes;
    TFakeSystemRegistry Registry;
    TPorts Ports;
    std::wstring Home = D + L"home" + D + L"player" + D;
    std::wstring Machine; // the per-machine data folder
    std::wstring User;    // the user's own data folder
    // The downloaded setup file. By default the command line names it, so a run starts as a fresh
    // download.
    std::wstring Downloaded = Home + L"Downloads" + D + L"ZenqoVarkon-setup";

    TSharedComputer()
    {
        Ports = Fakes.Ports();
        Ports.Shortcuts = &Shortcuts;
        Ports.Processes = &Processes;
        Ports.Registry = &Registry;
        Fakes.Folders.Paths[TSpecialFolder::LocalAppData] = Home + L"AppData" + D + L"Local";
        Fakes.Folders.Paths[TSpecialFolder::DesktopDirectory] = Home + L"Desktop";
        Fakes.Folders.Paths[TSpecialFolder::StartMenu] = Home + L"Start";
        Fakes.Folders.Paths[TSpecialFolder::Programs] = Home + L"Start" + D + L"Programs";
        Fakes.Folders.PrivateTemp = Home + L"Temp" + D;
        // The home folders are created in the fake file system before anything is installed.
        for (const auto& folder : {Home + L"AppData" + D + L"Local", Home + L"Desktop",
                                   Home + L"Start" + D + L"Programs", Home + L"Temp", Home + L"Downloads"})
            ForceDirectories(Ports, folder);
        Fakes.Files.Files[Downloaded] = NewProgram;
        Fakes.CommandLine.Path = Downloaded;
        // Both data folders are read once the special folders are set.
        Machine = GetMachineDataDir(Ports);
        User = UserDataDirPath(Ports);
    }

    // The four expected shortcuts: one on the desktop, one in the start menu, and the program and
    // uninstall links inside the product's group folder.
    std::vector<std::wstring> ShortcutFiles() const
    {
        const std::wstring link = std::wstring(ProductTitle) + ShortcutExtension;
        const std::wstring menu = Home + L"Start" + D + L"Programs" + D + ProgramsGroupName + D + ProductTitle + D;
        return {Home + L"Desktop" + D + link, Home + L"Start" + D + link, menu + link, menu + UninstallWord + link};
    }
};

TEST_F(TSharedComputer, ShortcutsAndSettingsGoToTheMachineFolderOnlyWhileItsCopyIsTheProgramAndTrusted)
{
    struct TCase {
        const char* What;
        std::optional<TBytes> Copy; // in the per-machine folder before the start
        TFileOwner CopyOwner;
        bool CopyHeld;                      // cannot be replaced (running, or another user's rights)
        std::optional<TFileOwner> Settings; // owner of a settings file there
        bool StartedFromTheCopy;
        bool MachineFolder; // expected: the per-machine folder, else the user's own
    };
    using O = TFileOwner;
    // The per-machine folder is chosen only when it has no copy, holds this user's replaceable
    // copy, or holds a byte-identical system copy. A copy that cannot be replaced, belongs to
    // someone else or has an unreadable owner sends the install to the user's folder. So does a
    // settings file owned by anyone else. Starting from this user's own held copy keeps the
    // machine folder.
    const TCase cases[] = {
        {"first start of a single user", std::nullopt, O::ThisUser, false, std::nullopt, false, true},
        {"own older copy, replaced", OldProgram, O::ThisUser, false, O::ThisUser, false, true},
        {"own older copy that cannot be replaced", OldProgram, O::ThisUser, true, std::nullopt, false, false},
        {"the system's copy of the same program", NewProgram, O::System, true, std::nullopt, false, true},
        {"the system's older copy, not replaceable", OldProgram, O::System, true, std::nullopt, false, false},
        {"another user's copy of the same program", NewProgram, O::SomeoneElse, true, std::nullopt, false, false},
        {"a program another user planted", Planted, O::SomeoneElse, true, std::nullopt, false, false},
        {"a planted program the file system would let us replace", Planted, O::SomeoneElse, false, std::nullopt, false,
         false},
        {"a copy whose owner cannot be read", NewProgram, O::Unknown, false, std::nullopt, false, false},
        {"another user's settings file beside our copy", NewProgram, O::ThisUser, false, O::SomeoneElse, false, false},
        {"the system's settings file beside our copy", NewProgram, O::ThisUser, false, O::System, false, false},
        {"started from our own copy", NewProgram, O::ThisUser, true, O::ThisUser, true, true},
        {"started from another user's copy", NewProgram, O::SomeoneElse, true, std::nullopt, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const std::wstring machineCopy = Machine + InstalledExeName;
        // The fixture is shared by every case in the loop, so the files, owners, locks and
        // shortcuts from the previous case are cleared.
        Fakes.Files.Files.erase(machineCopy);
        Fakes.Files.Files.erase(User + InstalledExeName);
        Fakes.Files.Files.erase(Machine + SettingsFileName);
        Fakes.Files.Owners.clear();
        Fakes.Files.Locked.clear();
        Shortcuts.Written.clear();
        if (c.Copy) {
            Fakes.Files.Files[machineCopy] = *c.Copy;
            Fakes.Files.Owners[machineCopy] = c.CopyOwner;
            // A locked file stands for a copy that cannot be overwritten.
            if (c.CopyHeld)
                Fakes.Files.Locked.insert(machineCopy);
        }
        if (c.Settings) {
            Fakes.Files.Files[Machine + SettingsFileName] = {'x'};
            Fakes.Files.Owners[Machine + SettingsFileName] = *c.Settings;
        }
        Fakes.CommandLine.Path = c.StartedFromTheCopy ? machineCopy : Downloaded;
        // Whichever file the command line names is the running program, and the installed copy
        // must hold exactly its bytes.
        const TBytes running = *Fakes.Files.ReadAll(Fakes.CommandLine.Path);

        InstallOnStart(Ports);

        const std::wstring folder = c.MachineFolder ? Machine : User;
        const std::wstring target = folder + InstalledExeName;
        EXPECT_EQ(Fakes.Files.ReadAll(target), std::optional(running));
        for (const auto& file : ShortcutFiles())
            EXPECT_EQ(Shortcuts.Read(file).Target, target) << ToUtf8(file);
        // The uninstall shortcut sits in the chosen data folder itself and points at the same
        // copy.
        EXPECT_EQ(Shortcuts.Read(folder + UninstallShortcutName).Target, target);
        // A copy that is not ours to replace stays as it was.
        if (c.Copy && c.CopyOwner != O::ThisUser && c.CopyOwner != O::System) {
            // Copies owned by another user or an unknown owner must keep their original bytes.
            EXPECT_EQ(Fakes.Files.ReadAll(machineCopy), c.Copy);
        }
        // The rest of the run keeps its settings, and registers its start at
        // log-on, where its shortcuts point.
        EXPECT_EQ(GetDataDir(Ports), folder);
        // After the install, the rest of the run resolves its data folder, settings file and
        // program path to the folder that was chosen.
        EXPECT_EQ(GetSettingsFilePath(Ports), folder + SettingsFileName);
        EXPECT_EQ(GetInstalledExePath(Ports), target);
    }
}

TEST_F(TSharedComputer, UninstallTakesTheMachineFolderOnlyWhenItsCopyIsThisUsers)
{
    struct TCase {
        const char* What;
        std::optional<TFileOwner> MachineCopy; // owner of the copy in the per-machine folder
        bool MachineFolderGoes;
    };
    // The machine folder goes only when its copy is this user's or when there is no copy. A
    // system, foreign or unknown copy keeps it.
    const TCase cases[] = {
        {"this user's copy", TFileOwner::ThisUser, true},
        {"no copy there", std::nullopt, true},
        {"the system's copy", TFileOwner::System, false},
        {"another user's copy", TFileOwner::SomeoneElse, false},
        {"a copy of unknown owner", TFileOwner::Unknown, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Fakes.Files.Owners.clear();
        Processes.StartedScripts.clear();
        Shortcuts.Written.clear();
        // The user folder is made again for each case before the copies and settings are placed in
        // it.
        ForceDirectories(Ports, User);
        const std::wstring machineCopy = Machine + InstalledExeName;
        const std::wstring userCopy = User + InstalledExeName;
        Fakes.Files.Files.erase(machineCopy);
        if (c.MachineCopy) {
            Fakes.Files.Files[machineCopy] = NewProgram;
            Fakes.Files.Owners[machineCopy] = *c.MachineCopy;
        }
        Fakes.Files.Files[Machine + SettingsFileName] = {'m'};
        Fakes.Files.Files[userCopy] = NewProgram;
        Fakes.Files.Files[User + SettingsFileName] = {'u'};
        // This user's own shortcuts, to either copy.
        const std::wstring toMachine = Home + L"Desktop" + D + L"machine" + ShortcutExtension;
        const std::wstring toUser = Home + L"Desktop" + D + L"user" + ShortcutExtension;
        // The shortcuts are recorded by the fake shortcut port and also put in the fake file
        // system, so their removal shows in FileExists.
        CreateShortcut(Ports, machineCopy, toMachine, {});
        CreateShortcut(Ports, userCopy, toUser, {});
        Fakes.Files.Files[toMachine] = {'l'};
        Fakes.Files.Files[toUser] = {'l'};
        // The uninstall runs from the user's own copy.
        Fakes.CommandLine.Path = userCopy;

        ASSERT_TRUE(RunUninstall(Ports));

        EXPECT_FALSE(Fakes.Files.FileExists(userCopy));
        EXPECT_FALSE(Fakes.Files.FileExists(User + SettingsFileName));
        EXPECT_FALSE(Fakes.Files.FileExists(toUser));
        if (c.MachineCopy) {
            // This user's shortcut to a machine copy is removed even when the folder stays. With
            // no machine copy there, it is not checked.
            EXPECT_FALSE(Fakes.Files.FileExists(toMachine));
        }
        // The machine copy is left only when it existed and the folder is kept.
        EXPECT_EQ(Fakes.Files.FileExists(machineCopy), c.MachineCopy && !c.MachineFolderGoes);
        EXPECT_EQ(Fakes.Files.FileExists(Machine + SettingsFileName), !c.MachineFolderGoes);
        // One removal script for each folder that goes, each naming its own copy.
        std::vector<std::wstring> named;
        // Each script started is read back, its bytes widened one per character, and checked for
        // which copy paths it names.
        for (const auto& script : Processes.StartedScripts) {
            const auto bytes = Fakes.Files.ReadAll(script);
            ASSERT_TRUE(bytes.has_value());
            const std::wstring text(bytes->begin(), bytes->end());
            for (const auto& copy : {machineCopy, userCopy})
                if (text.find(copy) != std::wstring::npos)
                    named.push_back(copy);
        }
        // The machine folder's script comes before the user folder's, in the order the scripts
        // were started.
        std::vector<std::wstring> expected;
        if (c.MachineFolderGoes)
            expected.push_back(machineCopy);
        expected.push_back(userCopy);
        EXPECT_EQ(named, expected);
    }
}

// The removal script is written first: when it cannot be, nothing is gone.
TEST_F(TSharedComputer, AnUninstallThatCannotWriteItsScriptRemovesNothing)
{
    // A first start on a single-user machine puts the copy and its shortcuts in the per-machine
    // folder.
    InstallOnStart(Ports);
    const std::wstring copy = Machine + InstalledExeName;
    Fakes.Files.Files[Machine + SettingsFileName] = {'s'};
    for (const auto& file : ShortcutFiles())
        Fakes.Files.Files[file] = {'l'};
    // A log-on start entry is set for the product, so the test can show it survives.
    Fakes.AutoRun.Values[ProductTitle] = L"\"" + copy + L"\" /autorun";
    Fakes.CommandLine.Path = copy;
    // The private temp folder is set to one that was never created, so the removal script has
    // nowhere to be written.
    Fakes.Folders.PrivateTemp = Home + L"gone" + D;

    // The failure comes out as std::runtime_error.
    EXPECT_THROW(RunUninstall(Ports), std::runtime_error);

    // The copy, the settings, the shortcuts and the log-on entry are all still there, and no
    // script was started.
    EXPECT_TRUE(Fakes.Files.FileExists(copy));
    EXPECT_TRUE(Fakes.Files.FileExists(Machine + SettingsFileName));
    for (const auto& file : ShortcutFiles())
        EXPECT_TRUE(Fakes.Files.FileExists(file)) << ToUtf8(file);
    EXPECT_EQ(Fakes.AutoRun.Values.count(ProductTitle), 1u);
    EXPECT_TRUE(Processes.StartedScripts.empty());
}

} // namespace
