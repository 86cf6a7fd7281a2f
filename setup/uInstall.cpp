#include "setup/uInstall.h"

#include <exception>
#include <vector>

#include "common/CommandLine.h"
#include "common/DataFolderChoice.h"
#include "common/Paths.h"
#include "common/uPublicConfig.h"
#include "common/uPublicUnit.h"
#include "platform/ICommandLine.h"
#include "platform/IFileSystem.h"
#include "platform/IResources.h"
#include "platform/IShortcuts.h"

std::wstring GetProgramMenuDir(const std::wstring& programsGroupDir)
{
    return IncludeTrailingDelimiter(programsGroupDir + ProductTitle);
}

std::wstring ShortcutIconFor(const std::wstring& target)
{
    if (*InstalledIconName == L'\0')
        return target;
    return ExtractFilePath(target) + InstalledIconName;
}

void CreateShortcut(const TPorts& ports, const std::wstring& target, const std::wstring& shortcutFile,
                    const std::wstring& arguments)
{
    TShortcut shortcut;
    shortcut.Target = target;
    shortcut.WorkingFolder = ExtractFilePath(target);
    shortcut.Description = ProductTitle;
    shortcut.IconPath = ShortcutIconFor(target);
    shortcut.IconIndex = 0;
    shortcut.Arguments = arguments;
    ports.Shortcuts->Write(shortcutFile, shortcut);
}

namespace {

// A folder that could not be resolved comes back empty: nothing is written
// then, rather than a file in whatever the current folder is.
void CreateShortcutIn(const TPorts& ports, const std::wstring& target, const std::wstring& folder,
                      const std::wstring& fileName, const std::wstring& arguments)
{
    if (!folder.empty() && !target.empty())
        CreateShortcut(ports, target, folder + fileName, arguments);
}

std::wstring ProductShortcutName()
{
    return std::wstring(ProductTitle) + ShortcutExtension;
}

// The icon file the shortcuts name, where shortcuts need one; rewritten only
// when it differs from the program's own picture.
void InstallProgramIcon(const TPorts& ports, const std::wstring& dataDir)
{
    if (*InstalledIconName == L'\0')
        return;
    const auto picture = ports.Resources->Find(AppIconPictureName);
    if (picture.empty())
        return;
    const std::wstring file = dataDir + InstalledIconName;
    const std::vector<std::uint8_t> bytes(picture.begin(), picture.end());
    if (ports.Files->ReadAll(file) != bytes)
        ports.Files->WriteAll(file, bytes);
}

// Puts a copy of the running program at folder + the installed name unless
// it is that file already. The copy is never deleted first: it is replaced
// in one step, so a copy that cannot be made (a full disk, the installed copy
// running or held by a scanner, a file of another user) leaves it as it was.
void RefreshProgramCopy(const TPorts& ports, const std::wstring& folder)
{
    const std::wstring target = folder + InstalledExeName;
    const std::wstring running = ports.CommandLine->ExecutablePath();
    // Whether this is the copy itself is the file system's answer, not the
    // path text's: a linked home, a doubled or trailing delimiter or another
    // letter case name the same file. Another user's copy is left alone: it
    // may be what their shortcuts start.
    const bool othersCopy = ports.Files->FileExists(target) && ports.Files->OwnerOf(target) != TFileOwner::ThisUser &&
                            ports.Files->OwnerOf(target) != TFileOwner::System;
    if (!othersCopy && !ports.Files->IsSameFile(running, target)) {
        ports.Files->RemoveOrphanedTemporaries(target);
        ports.Files->CopyFileTo(running, target, false);
    }
}

} // namespace

std::wstring InstallProgramCopy(const TPorts& ports)
{
    std::wstring dataDir = GetMachineDataDir(ports);
    if (dataDir.empty())
        return {};
    RefreshProgramCopy(ports, dataDir);
    // Shortcuts go only to a copy that is now the running program and is this
    // user's or the system's; else to a copy in the user's own folder.
    if (!IsMachineDataDirOurs(ports, dataDir, TCopyPresence::Required)) {
        const std::wstring user = GetUserDataDir(ports);
        if (!user.empty() && user != dataDir) {
            dataDir = user;
            RefreshProgramCopy(ports, dataDir);
        }
    }
    const std::wstring target = dataDir + InstalledExeName;
    // No copy could be made and none was there: no shortcut may name a
    // missing program (the next start tries again).
    if (!ports.Files->FileExists(target))
        return {};
    InstallProgramIcon(ports, dataDir);
    CreateShortcutIn(ports, target, dataDir, UninstallShortcutName, UninstallSwitch);
    return target;
}

bool CreateMenuShortcuts(const TPorts& ports, const std::wstring& target)
{
    try {
        CreateShortcutIn(ports, target, GetStartMenuDir(ports), ProductShortcutName(), {});
        const std::wstring group = GetProgramsGroupDir(ports);
        if (group.empty())
            return true;
        const std::wstring folder = GetProgramMenuDir(group);
        ForceDirectories(ports, folder);
        CreateShortcutIn(ports, target, folder, ProductShortcutName(), {});
        CreateShortcutIn(ports, target, folder, UninstallWord + ProductShortcutName(), UninstallSwitch);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool InstallOnStart(const TPorts& ports)
{
    const std::wstring target = InstallProgramCopy(ports);
    CreateShortcutIn(ports, target, GetDesktopDir(ports), ProductShortcutName(), {});
    CreateMenuShortcuts(ports, target);
    return true;
}
