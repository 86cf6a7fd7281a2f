#include "setup/uInstall.h"

#include <exception>
#include <vector>

#include "common/AsciiCase.h"
#include "common/CommandLine.h"
#include "common/DataFolderChoice.h"
#include "common/Paths.h"
#include "common/uPublicConfig.h"
#include "common/uPublicUnit.h"
#include "platform/ICommandLine.h"
#include "platform/IFileSystem.h"
#include "platform/BackendFacts.h"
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

namespace {

bool SamePath(const std::wstring& a, const std::wstring& b)
{
    return BackendFacts.NamesIgnoreCase ? AsciiSameText(a, b) : a == b;
}

// Whether the file already says everything the install sets in it.
bool SaysTheSame(const TShortcut& stored, const TShortcut& wanted)
{
    return !stored.Target.empty() && SamePath(stored.Target, wanted.Target) && stored.Arguments == wanted.Arguments &&
           SamePath(stored.WorkingFolder, wanted.WorkingFolder) && stored.Description == wanted.Description &&
           SamePath(stored.IconPath, wanted.IconPath) && stored.IconIndex == wanted.IconIndex;
}

} // namespace

// A shortcut that already says the same is not written again: every rewrite
// of a desktop file may raise a folder-protection notice or leave a sync
// service's conflict copy.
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
    if (SaysTheSame(ports.Shortcuts->Read(shortcutFile), shortcut))
        return;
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
        // The copy must not carry the download's mark along: every start
        // from a shortcut would meet the system's warning about it.
        if (ports.Files->CopyFileTo(running, target, false))
            ports.Files->RemoveDownloadMark(target);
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
        // A new home may have no menu folder yet (Linux: the applications
        // folder comes with the first program that adds an entry).
        const std::wstring startMenu = GetStartMenuDir(ports);
        ForceDirectories(ports, startMenu);
        CreateShortcutIn(ports, target, startMenu, ProductShortcutName(), {});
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
