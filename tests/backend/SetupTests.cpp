// Install on start and uninstall over the real files, shortcuts, processes and
// registrations of this build, in a throw-away folder tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "SetupSandbox.h"
#include "common/AsciiCase.h"
#include "common/Paths.h"
#include "common/TextUtf8.h"
#include "common/uDiagnosticsLog.h"
#include "common/uPublicConfig.h"
#include "common/uPublicUnit.h"
#include "platform/IAutoRunStore.h"
#include "platform/IFileSystem.h"
#include "platform/IResources.h"
#include "setup/uAutoRun.h"
#include "setup/uInstall.h"
#include "setup/uUnInstall.h"

using namespace std::chrono_literals;

namespace {

const std::wstring KLink = std::wstring(ProductTitle) + ShortcutExtension;

struct TExpectedShortcut {
    std::wstring File;
    std::wstring Arguments;
};

// The five shortcuts of an installed program.
std::vector<TExpectedShortcut> ProgramShortcuts(const TSetupSandbox& box)
{
    const std::wstring group =
        box.Path(L"StartMenu/Programs/") + ProgramsGroupName + PathDelim + ProductTitle + PathDelim;
    return {
        {box.Path(L"ProgramData/Zenqo/vk/") + UninstallShortcutName, L"/uninst"},
        {box.Path(L"Desktop/") + KLink, L""},
        {box.Path(L"StartMenu/") + KLink, L""},
        {group + KLink, L""},
        {group + UninstallWord + KLink, L"/uninst"},
    };
}

std::wstring InstalledExe(const TSetupSandbox& box)
{
    return box.Path(L"ProgramData/Zenqo/vk/") + InstalledExeName;
}

void ExpectInstalled(TSetupSandbox& box)
{
    const std::wstring exe = InstalledExe(box);
    ASSERT_TRUE(box.Exists(exe));
    EXPECT_EQ(box.Content(exe), box.Content(box.Downloaded));
    for (const auto& expected : ProgramShortcuts(box)) {
        SCOPED_TRACE(ToUtf8(expected.File));
        const TShortcut link = box.Ports.Shortcuts->Read(expected.File);
        EXPECT_EQ(link.Target, exe);
        EXPECT_EQ(link.Arguments, expected.Arguments);
        EXPECT_EQ(link.WorkingFolder, box.Path(L"ProgramData/Zenqo/vk/"));
        EXPECT_EQ(link.Description, ProductTitle);
        EXPECT_EQ(link.IconPath, ShortcutIconFor(exe));
        EXPECT_EQ(box.Ports.Shortcuts->Resolve(expected.File), exe);
    }
    if (*InstalledIconName != L'\0') {
        // The icon the shortcuts name is the program's own picture.
        const auto picture = box.Ports.Resources->Find(AppIconPictureName);
        ASSERT_FALSE(picture.empty());
        EXPECT_EQ(box.Content(ShortcutIconFor(exe)), std::vector<std::uint8_t>(picture.begin(), picture.end()));
    }
}

std::vector<std::wstring> DataFolderNames(const TSetupSandbox& box)
{
    std::vector<std::wstring> names;
    for (const auto& entry : box.Ports.Files->List(box.Path(L"ProgramData/Zenqo/vk"), L"*"))
        if (entry.Name != L"." && entry.Name != L"..")
            names.push_back(entry.Name);
    std::sort(names.begin(), names.end());
    return names;
}

// What install leaves in the data folder: no temporaries.
std::vector<std::wstring> InstalledNames()
{
    std::vector<std::wstring> names{InstalledExeName, UninstallShortcutName};
    if (*InstalledIconName != L'\0')
        names.push_back(InstalledIconName);
    std::sort(names.begin(), names.end());
    return names;
}

void AppendBytes(const std::wstring& path, const std::string& bytes)
{
#ifdef _WIN32
    std::ofstream(std::filesystem::path(path), std::ios::binary | std::ios::app) << bytes;
#else
    std::ofstream(ToUtf8(path), std::ios::binary | std::ios::app) << bytes;
#endif
}

// The installed copy's path spelt another way, naming the same file.
struct TSpelling {
    const char* What;
    std::wstring Path;
};

std::vector<TSpelling> OtherSpellingsOfTheCopy(TSetupSandbox& box)
{
    std::vector<TSpelling> spellings{
        {"doubled delimiter", box.Path(L"ProgramData/Zenqo//vk/") + InstalledExeName},
        {"dot folder", box.Path(L"ProgramData/./Zenqo/vk/") + InstalledExeName},
    };
#ifdef _WIN32
    spellings.push_back({"other letter case", AsciiUpperCase(InstalledExe(box))});
#else
    // A home reached through a link.
    std::error_code exists;
    std::filesystem::create_directory_symlink(ToUtf8(box.Path(L"ProgramData")), ToUtf8(box.Path(L"linked")), exists);
    spellings.push_back({"linked folder", box.Path(L"linked/Zenqo/vk/") + InstalledExeName});
#endif
    return spellings;
}

} // namespace

TEST(InstallOnStart, CopiesTheProgramAndPointsEveryShortcutAtTheCopy)
{
    TSetupSandbox box;
    // Two starts of a downloaded file.
    ASSERT_TRUE(InstallOnStart(box.Ports));
    ASSERT_TRUE(InstallOnStart(box.Ports));
    {
        SCOPED_TRACE("second start");
        ExpectInstalled(box);
    }

    // A deleted shortcut and a copy moved away come back on the next start.
    const std::wstring desktopLink = box.Path(L"Desktop/") + KLink;
    ASSERT_TRUE(box.Ports.Files->RemoveFile(desktopLink));
    ASSERT_TRUE(box.Ports.Files->MoveFileTo(InstalledExe(box), box.Path(L"Downloads/moved")));
    InstallOnStart(box.Ports);
    {
        SCOPED_TRACE("start after the desktop shortcut and the copy were taken away");
        ExpectInstalled(box);
    }

    // A start of the installed copy itself keeps the copy.
    box.CommandLine.Executable = InstalledExe(box);
    InstallOnStart(box.Ports);
    SCOPED_TRACE("start of the installed copy");
    ExpectInstalled(box);
}

TEST(InstallOnStart, TheCopyIsReplacedOnlyByAWholeCopyOfAnotherFile)
{
    TSetupSandbox box;
    ASSERT_TRUE(InstallOnStart(box.Ports));
    const auto installed = box.Content(InstalledExe(box));
    ASSERT_TRUE(installed.has_value());

    // Starts of the copy itself under other spellings of its path, and a start
    // from a file that cannot be copied: the copy stays as it is.
    auto cases = OtherSpellingsOfTheCopy(box);
#ifdef _WIN32
    cases.push_back({"long-path prefix", L"\\\\?\\" + InstalledExe(box)});
#endif
    cases.push_back({"a running file that cannot be read", box.Path(L"Downloads")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        box.CommandLine.Executable = c.Path;
        EXPECT_TRUE(InstallOnStart(box.Ports));
        EXPECT_EQ(box.Content(InstalledExe(box)), installed);
        EXPECT_EQ(DataFolderNames(box), InstalledNames());
    }
}

// The player starts the downloaded file again while the installed copy runs.
TEST(InstallOnStart, WhileTheInstalledCopyRunsTheStartGoesOnAndALaterStartRefreshesIt)
{
    TSetupSandbox box;
    const std::wstring exe = InstalledExe(box);
    box.CopyWaitingProgram(exe);
    AppendBytes(exe, "an older copy");
    const auto older = box.Content(exe);
    const std::uint32_t running = box.StartWaiting(exe, 60);
    ASSERT_NE(running, 0u);
    ASSERT_TRUE(WaitUntil([&] { return box.IsRunning(running); }, 10s));

    EXPECT_TRUE(InstallOnStart(box.Ports));
    EXPECT_TRUE(box.Dialogs.Shown.empty());
    EXPECT_TRUE(box.Dialogs.Errors.empty());
    EXPECT_TRUE(box.IsRunning(running));
#ifdef _WIN32
    // A running program file cannot be replaced: it is left as it is, and as
    // it is not the program started now, this start's shortcuts go to a copy
    // in the user's own folder.
    EXPECT_EQ(box.Content(exe), older);
    const std::wstring userCopy = box.Path(L"LocalAppData/Zenqo/vk/") + InstalledExeName;
    EXPECT_EQ(box.Content(userCopy), box.Content(box.Downloaded));
    for (const auto& expected : ProgramShortcuts(box)) {
        if (expected.File != box.Path(L"ProgramData/Zenqo/vk/") + UninstallShortcutName) {
            EXPECT_EQ(box.Ports.Shortcuts->Resolve(expected.File), userCopy) << ToUtf8(expected.File);
        }
    }
    EXPECT_EQ(box.Ports.Shortcuts->Resolve(box.Path(L"LocalAppData/Zenqo/vk/") + UninstallShortcutName), userCopy);
    EXPECT_EQ(DataFolderNames(box), std::vector<std::wstring>{InstalledExeName});
#else
    // A running program file is replaced by a new one; the process keeps the old.
    for (const auto& expected : ProgramShortcuts(box))
        EXPECT_EQ(box.Ports.Shortcuts->Resolve(expected.File), exe) << ToUtf8(expected.File);
    EXPECT_EQ(box.Content(exe), box.Content(box.Downloaded));
    EXPECT_EQ(DataFolderNames(box), InstalledNames());
#endif

    ASSERT_TRUE(box.Ports.Processes->Terminate(running, 0));
    ASSERT_TRUE(WaitUntil([&] { return !box.IsRunning(running); }, 10s));
    EXPECT_TRUE(InstallOnStart(box.Ports));
    ExpectInstalled(box);
    EXPECT_EQ(DataFolderNames(box), InstalledNames());
}

TEST(Uninstall, CancelInTheFirstBoxChangesNothing)
{
    TSetupSandbox box;
    InstallOnStart(box.Ports);
    box.CommandLine.Executable = InstalledExe(box);
    box.PutFile(GetSettingsFilePath(box.Ports), "[Operate]\r\nAutoRun=1\r\n");
    AddAutoRun(box.Ports, ProductTitle, ProductTitle);
    ASSERT_TRUE(IsAutoRunRegistered(box.Ports, ProductTitle));

    box.Dialogs.Answers = {TMsgResult::Cancel};
    EXPECT_FALSE(RunUninstall(box.Ports));

    ASSERT_EQ(box.Dialogs.Shown.size(), 1u);
    const TMessageBoxParams& shown = box.Dialogs.Shown[0];
    EXPECT_EQ(shown.Caption, L"卸载提示");
    EXPECT_EQ(shown.Text, L"您确定要卸载ZenqoVarkon吗？");
    EXPECT_EQ(shown.Buttons, TMsgButtons::OkCancel);
    EXPECT_EQ(shown.Icon, TMsgIcon::Question);
    EXPECT_EQ(shown.DefaultButton, 2);
    ExpectInstalled(box);
    EXPECT_TRUE(box.Exists(GetSettingsFilePath(box.Ports)));
    EXPECT_TRUE(IsAutoRunRegistered(box.Ports, ProductTitle));
    RemoveAutoRun(box.Ports, ProductTitle);
}

// Runs from the installed copy while two more copies of it run.
TEST(Uninstall, StopsRunningCopiesRemovesEverythingAndTheScriptDeletesTheCopy)
{
    TSetupSandbox box;
    InstallOnStart(box.Ports);
    const std::wstring exe = InstalledExe(box);
    box.CommandLine.Executable = exe;
    box.PutFile(GetSettingsFilePath(box.Ports), "[Operate]\r\nAutoRun=1\r\n");
    AddAutoRun(box.Ports, ProductTitle, ProductTitle);
    // The diagnostics log of this run, and the previous file of earlier ones.
    const std::wstring logDir = GetDataDir(box.Ports);
    box.PutFile(logDir + PreviousDiagnosticsLogName, "earlier runs\n");
    box.Ports.Log->Note("start: mode /uninst");
    box.Ports.Log->WriteTo(logDir);
    ASSERT_TRUE(box.Exists(logDir + DiagnosticsLogName));

    // Desktop shortcuts of other programs, and to a file of the program's name elsewhere.
    const std::wstring elsewhere = box.Path(L"Elsewhere/");
    box.PutFile(elsewhere + ExeName(L"other"), "x");
    box.PutFile(elsewhere + AsciiUpperCase(InstalledExeName), "x");
    CreateShortcut(box.Ports, elsewhere + ExeName(L"other"), box.Path(L"Desktop/other") + ShortcutExtension, {});
    CreateShortcut(box.Ports, elsewhere + AsciiUpperCase(InstalledExeName),
                   box.Path(L"Desktop/same-name") + ShortcutExtension, {});
    CreateShortcut(box.Ports, elsewhere + L"gone" + PathDelim + InstalledExeName,
                   box.Path(L"Desktop/gone") + ShortcutExtension, {});
    // A shortcut to the installed copy under another spelling of its path.
    CreateShortcut(box.Ports, OtherSpellingsOfTheCopy(box).back().Path,
                   box.Path(L"Desktop/other-spelling") + ShortcutExtension, {});
    // Another program that happens to carry the installed copy's file name runs.
    const std::wstring namesake = elsewhere + InstalledExeName;
    box.CopyWaitingProgram(namesake);
    const std::uint32_t namesakeId = box.StartWaiting(namesake, 60);
    ASSERT_NE(namesakeId, 0u);
#ifndef _WIN32
    // Links planted in the data folder: removed as links, never followed.
    const std::wstring outside = box.Path(L"outside/");
    box.PutFile(outside + L"keep.txt", "keep");
    box.PutFile(outside + L"sub/inner.txt", "keep");
    std::filesystem::create_directory_symlink(ToUtf8(outside), ToUtf8(box.Path(L"ProgramData/Zenqo/vk/folder-link")));
    std::filesystem::create_symlink(ToUtf8(outside + L"keep.txt"), ToUtf8(box.Path(L"ProgramData/Zenqo/vk/file-link")));
#endif
    // Another program's folder in the programs group.
    const std::wstring group = GetProgramsGroupDir(box.Ports);
    box.PutFile(group + L"OtherGame" + PathDelim + L"readme.txt", "x");

    // A Cancel in the running-copy box changes nothing and leaves the copy running.
    const std::uint32_t first = box.StartWaiting(exe, 60);
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(WaitUntil([&] { return FindOtherInstance(box.Ports, ProgramImagePaths(box.Ports)) == first; }, 10s));
    box.Dialogs.Answers = {TMsgResult::Ok, TMsgResult::Cancel};
    EXPECT_FALSE(RunUninstall(box.Ports));
    ASSERT_EQ(box.Dialogs.Shown.size(), 2u);
    EXPECT_EQ(box.Dialogs.Shown[1].Text, L"检测到您正在运行 ZenqoVarkon，您确定要强制退出并且卸载吗？");
    EXPECT_EQ(box.Dialogs.Shown[1].DefaultButton, 2);
    EXPECT_TRUE(box.IsRunning(first));
    ExpectInstalled(box);

    // OK twice: both copies are ended, then everything goes. (Paths are taken
    // first: resolving the data directory would make it again.)
    const std::wstring settings = GetSettingsFilePath(box.Ports);
    const std::uint32_t second = box.StartWaiting(exe, 60);
    ASSERT_NE(second, 0u);
    box.Dialogs.Shown.clear();
    box.Dialogs.Answers = {TMsgResult::Ok, TMsgResult::Ok};
    EXPECT_TRUE(RunUninstall(box.Ports));
    // What the run notes afterwards is not written: the folder stays empty for the removal script.
    box.Ports.Log->Note("after the uninstall");
    EXPECT_EQ(box.Dialogs.Shown.size(), 2u);
    EXPECT_FALSE(box.IsRunning(first));
    EXPECT_FALSE(box.IsRunning(second));
    EXPECT_TRUE(box.IsRunning(namesakeId));

    struct TCase {
        std::wstring Path;
        bool Stays;
    } cases[] = {
        {box.Path(L"Desktop/") + KLink, false},
        {box.Path(L"Desktop/same-name") + ShortcutExtension, true},
        {box.Path(L"Desktop/other-spelling") + ShortcutExtension, false},
        {box.Path(L"Desktop/other") + ShortcutExtension, true},
        {box.Path(L"Desktop/gone") + ShortcutExtension, true},
        {box.Path(L"StartMenu/") + KLink, false},
        {group + ProductTitle, false},
        {group + L"OtherGame" + PathDelim + L"readme.txt", true},
        {settings, false},
        {logDir + DiagnosticsLogName, false},
        {logDir + PreviousDiagnosticsLogName, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(box.Exists(c.Path), c.Stays) << ToUtf8(c.Path);
    EXPECT_FALSE(IsAutoRunRegistered(box.Ports, ProductTitle));

    // The removal script takes the copy and the data directory, then itself.
    const std::wstring dataDir = box.Path(L"ProgramData/Zenqo/vk");
    // Scripts are named by the stem of the removal script's name and a part of their own.
    const std::wstring scriptName = RemovalScriptName;
    const std::wstring scripts = scriptName.substr(0, scriptName.rfind(L'.')) + L".*";
    auto scriptLeft = [&] { return !box.Ports.Files->List(box.Folders.PrivateTempDir(), scripts).empty(); };
    EXPECT_TRUE(WaitUntil([&] { return !box.Exists(exe) && !box.Exists(dataDir) && !scriptLeft(); }, 60s))
        << "copy " << box.Exists(exe) << ", data directory " << box.Exists(dataDir) << ", script " << scriptLeft();
    EXPECT_TRUE(box.Exists(box.Path(L"ProgramData/Zenqo")));
#ifndef _WIN32
    EXPECT_EQ(box.Content(outside + L"keep.txt"), std::vector<std::uint8_t>({'k', 'e', 'e', 'p'}));
    EXPECT_TRUE(box.Exists(outside + L"sub/inner.txt"));
#endif
    EXPECT_TRUE(box.IsRunning(namesakeId));
    box.Ports.Processes->Terminate(namesakeId, 0);

    // The group goes too once nothing else is in it.
    ASSERT_TRUE(box.Ports.Files->RemoveFile(group + L"OtherGame" + PathDelim + L"readme.txt"));
    ASSERT_TRUE(box.Ports.Files->RemoveEmptyDirectory(group + L"OtherGame"));
    RemoveMenuShortcuts(box.Ports);
    EXPECT_FALSE(box.Exists(ExcludeTrailingDelimiter(group)));
    EXPECT_TRUE(box.Exists(box.Path(L"StartMenu/Programs")));
}

// The uninstaller started from the downloaded file: the processes of that
// file and of the installed copy (under any spelling of its path) end;
// processes of other programs of the same file name keep running.
TEST(Uninstall, EndsOnlyProcessesOfTheInstalledCopyAndTheRunningFile)
{
    TSetupSandbox box;
    InstallOnStart(box.Ports);
    const std::wstring namesakes[] = {
        box.Path(L"Elsewhere/") + InstalledExeName,
        box.Path(L"Elsewhere/") + AsciiUpperCase(ExtractFileName(box.Downloaded)),
    };
    std::vector<std::uint32_t> others;
    for (const auto& program : namesakes) {
        box.CopyWaitingProgram(program);
        others.push_back(box.StartWaiting(program, 60));
    }
    std::vector<std::uint32_t> ours{box.StartWaiting(box.Downloaded, 60)};
    for (const auto& spelling : OtherSpellingsOfTheCopy(box))
        ours.push_back(box.StartWaiting(spelling.Path, 60));
    for (const auto id : ours)
        ASSERT_NE(id, 0u);
    for (const auto id : others)
        ASSERT_NE(id, 0u);

    const auto images = ProgramImagePaths(box.Ports);
    ASSERT_TRUE(WaitUntil([&] { return FindOtherInstance(box.Ports, images).has_value(); }, 10s));
    for (int attempt = 0; attempt < 20 && FindOtherInstance(box.Ports, images); ++attempt) {
        TerminateOtherInstance(box.Ports, images);
        std::this_thread::sleep_for(200ms);
    }
    for (const auto id : ours)
        EXPECT_TRUE(WaitUntil([&] { return !box.IsRunning(id); }, 10s)) << id;
    for (const auto id : others) {
        EXPECT_TRUE(box.IsRunning(id)) << id;
        box.Ports.Processes->Terminate(id, 0);
    }

    // This process never counts as another copy of itself.
    box.CommandLine.Executable = box.OwnExecutable;
    EXPECT_NE(FindOtherInstance(box.Ports, ProgramImagePaths(box.Ports)),
              std::optional<std::uint32_t>(box.Ports.Processes->CurrentProcessId()));
}
