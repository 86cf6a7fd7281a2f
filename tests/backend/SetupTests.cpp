// Install on start and uninstall over the real files, shortcuts, processes and
// registrations of this build, in a throw-away folder tree.
#include <gtest/gtest.h>

#include "SetupSandbox.h"
#include "common/AsciiCase.h"
#include "common/Paths.h"
#include "common/TextUtf8.h"
#include "common/uPublicConfig.h"
#include "common/uPublicUnit.h"
#include "platform/IAutoRunStore.h"
#include "platform/IFileSystem.h"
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
    const std::wstring group = box.Path(L"StartMenu/Programs/") + ProgramsGroupName + PathDelim + ProductTitle + PathDelim;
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
        EXPECT_EQ(link.IconPath, exe);
        EXPECT_EQ(box.Ports.Shortcuts->Resolve(expected.File), exe);
    }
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

    // Desktop shortcuts of other programs, and to a file of the program's name elsewhere.
    const std::wstring elsewhere = box.Path(L"Elsewhere/");
    box.PutFile(elsewhere + ExeName(L"other"), "x");
    box.PutFile(elsewhere + AsciiUpperCase(InstalledExeName), "x");
    CreateShortcut(box.Ports, elsewhere + ExeName(L"other"), box.Path(L"Desktop/other") + ShortcutExtension, {});
    CreateShortcut(box.Ports, elsewhere + AsciiUpperCase(InstalledExeName),
                   box.Path(L"Desktop/same-name") + ShortcutExtension, {});
    CreateShortcut(box.Ports, elsewhere + L"gone" + PathDelim + InstalledExeName,
                   box.Path(L"Desktop/gone") + ShortcutExtension, {});
    // Another program's folder in the programs group.
    const std::wstring group = GetProgramsGroupDir(box.Ports);
    box.PutFile(group + L"OtherGame" + PathDelim + L"readme.txt", "x");

    // A Cancel in the running-copy box changes nothing and leaves the copy running.
    const std::uint32_t first = box.StartWaiting(exe, 60);
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(WaitUntil([&] { return FindOtherInstance(box.Ports, ProgramFileName(box.Ports)).has_value(); }, 10s));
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
    EXPECT_EQ(box.Dialogs.Shown.size(), 2u);
    EXPECT_FALSE(box.IsRunning(first));
    EXPECT_FALSE(box.IsRunning(second));

    struct TCase {
        std::wstring Path;
        bool Stays;
    } cases[] = {
        {box.Path(L"Desktop/") + KLink, false},
        {box.Path(L"Desktop/same-name") + ShortcutExtension, false},
        {box.Path(L"Desktop/other") + ShortcutExtension, true},
        {box.Path(L"Desktop/gone") + ShortcutExtension, true},
        {box.Path(L"StartMenu/") + KLink, false},
        {group + ProductTitle, false},
        {group + L"OtherGame" + PathDelim + L"readme.txt", true},
        {settings, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(box.Exists(c.Path), c.Stays) << ToUtf8(c.Path);
    EXPECT_FALSE(IsAutoRunRegistered(box.Ports, ProductTitle));

    // The removal script takes the copy and the data directory, then itself.
    const std::wstring dataDir = box.Path(L"ProgramData/Zenqo/vk");
    const std::wstring script = box.Folders.TempDir() + RemovalScriptName;
    EXPECT_TRUE(WaitUntil([&] { return !box.Exists(exe) && !box.Exists(dataDir) && !box.Exists(script); }, 60s))
        << "copy " << box.Exists(exe) << ", data directory " << box.Exists(dataDir) << ", script "
        << box.Exists(script);
    EXPECT_TRUE(box.Exists(box.Path(L"ProgramData/Zenqo")));

    // The group goes too once nothing else is in it.
    ASSERT_TRUE(box.Ports.Files->RemoveFile(group + L"OtherGame" + PathDelim + L"readme.txt"));
    ASSERT_TRUE(box.Ports.Files->RemoveEmptyDirectory(group + L"OtherGame"));
    RemoveMenuShortcuts(box.Ports);
    EXPECT_FALSE(box.Exists(ExcludeTrailingDelimiter(group)));
    EXPECT_TRUE(box.Exists(box.Path(L"StartMenu/Programs")));
}

TEST(Uninstall, FindsAndEndsAnotherProcessOfTheNameInAnyLetterCase)
{
    TSetupSandbox box;
    const std::wstring name = ExeName(L"ZvOther" + std::to_wstring(box.Ports.Processes->CurrentProcessId()));
    const std::wstring program = box.Path(L"Elsewhere/") + name;
    box.CopyWaitingProgram(program);
    const std::uint32_t id = box.StartWaiting(program, 60);
    ASSERT_NE(id, 0u);

    std::optional<std::uint32_t> found;
    ASSERT_TRUE(WaitUntil([&] { return (found = FindOtherInstance(box.Ports, AsciiUpperCase(name))).has_value(); }, 10s));
    EXPECT_EQ(*found, id);
    TerminateOtherInstance(box.Ports, AsciiLowerCase(name));
    EXPECT_TRUE(WaitUntil([&] { return !FindOtherInstance(box.Ports, name) && !box.IsRunning(id); }, 10s));

    // This process never counts as another copy of itself.
    const auto own = FindOtherInstance(box.Ports, ExtractFileName(box.OwnExecutable));
    EXPECT_NE(own, std::optional<std::uint32_t>(box.Ports.Processes->CurrentProcessId()));
}
