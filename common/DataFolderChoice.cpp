/*
 * Decides, from file owners and contents reached through the ports, whether the per-machine data
 * folder can serve this user. IsMachineDataDirOurs combines the settings check of
 * CanKeepSettingsIn with the copy check of IsTrustedProgramCopy, while MayRemoveMachineDataDir is
 * a separate test for uninstall.
 */
#include "common/DataFolderChoice.h"

#include "common/uPublicUnit.h"
#include "platform/ICommandLine.h"
#include "platform/IFileSystem.h"

bool IsTrustedProgramCopy(const TPorts& ports, const std::wstring& folder)
{
    const std::wstring copy = folder + InstalledExeName;
    if (!ports.Files->FileExists(copy))
        return false;
    const TFileOwner owner = ports.Files->OwnerOf(copy);
    // A copy owned by another user is refused even when its bytes match the running program.
    if (owner != TFileOwner::ThisUser && owner != TFileOwner::System)
        return false;
    const std::wstring running = ports.CommandLine->ExecutablePath();
    return ports.Files->IsSameFile(running, copy) || ports.Files->HaveSameContent(running, copy);
}

bool CanKeepSettingsIn(const TPorts& ports, const std::wstring& folder)
{
    const std::wstring settings = folder + SettingsFileName;
    if (!ports.Files->FileExists(settings) && !ports.Files->DirectoryExists(settings))
        return true;
    return ports.Files->OwnerOf(settings) == TFileOwner::ThisUser;
}

bool IsMachineDataDirOurs(const TPorts& ports, const std::wstring& machineDir, TCopyPresence presence)
{
    const std::wstring user = UserDataDirPath(ports);
    // With no user folder, or one that is the same folder, there is nowhere else to go.
    if (user.empty() || user == machineDir)
        return true;
    if (!CanKeepSettingsIn(ports, machineDir))
        return false;
    if (ports.Files->FileExists(machineDir + InstalledExeName))
        return IsTrustedProgramCopy(ports, machineDir);
    // With no copy here, only a later run whose user folder has no copy either counts; Required
    // always gives false.
    return presence == TCopyPresence::MayBeMissing && !ports.Files->FileExists(user + InstalledExeName);
}

bool MayRemoveMachineDataDir(const TPorts& ports, const std::wstring& machineDir)
{
    const std::wstring copy = machineDir + InstalledExeName;
    return !ports.Files->FileExists(copy) || ports.Files->OwnerOf(copy) == TFileOwner::ThisUser;
}
