/*
 * Resolves the system's well-known folders through the ports' folder service and builds this
 * program's folders on them. GetSpecialFolder is the base of every path. An empty answer from the
 * system stays empty all the way through, so no folder is built on a bare root. GetDataDir chooses
 * between the per-machine and the per-user data folder. The settings and installed-executable
 * paths hang off that choice, so asking for them may create folders. ForceDirectories makes what
 * is missing, prefix by prefix, through the file-system port.
 */
#include "common/uPublicUnit.h"

#include "common/DataFolderChoice.h"
#include "common/Paths.h"
#include "platform/IFileSystem.h"

std::wstring GetSpecialFolder(const TPorts& ports, TSpecialFolder folder)
{
    const std::wstring path = ports.Folders->SpecialFolderPath(folder);
    if (path.empty())
        return {};
    return IncludeTrailingDelimiter(path);
}

std::wstring GetDesktopDir(const TPorts& ports)
{
    return GetSpecialFolder(ports, TSpecialFolder::DesktopDirectory);
}

std::wstring GetStartMenuDir(const TPorts& ports)
{
    return GetSpecialFolder(ports, TSpecialFolder::StartMenu);
}

namespace {

// base + name, created; empty when base could not be resolved.
std::wstring ForcedFolder(const TPorts& ports, const std::wstring& base, const std::wstring& relative)
{
    if (base.empty())
        return {};
    const std::wstring path = IncludeTrailingDelimiter(base + relative);
    // The result of the creation is not checked: the path comes back even when a folder could not
    // be made.
    ForceDirectories(ports, path);
    return path;
}

} // namespace

std::wstring GetProgramsGroupDir(const TPorts& ports)
{
    return ForcedFolder(ports, GetSpecialFolder(ports, TSpecialFolder::Programs), ProgramsGroupName);
}

namespace {

std::wstring ProgramFolderPart()
{
    return std::wstring(BrandFolderName) + PathDelim + GameFolderName;
}

} // namespace

std::wstring GetMachineDataDir(const TPorts& ports)
{
    return ForcedFolder(ports, GetSpecialFolder(ports, TSpecialFolder::CommonAppData), ProgramFolderPart());
}

std::wstring UserDataDirPath(const TPorts& ports)
{
    const std::wstring base = GetSpecialFolder(ports, TSpecialFolder::LocalAppData);
    // Nothing is created here, so this path can be asked for without touching the disk.
    return base.empty() ? std::wstring() : IncludeTrailingDelimiter(base + ProgramFolderPart());
}

std::wstring GetUserDataDir(const TPorts& ports)
{
    const std::wstring path = UserDataDirPath(ports);
    // An empty path makes ForceDirectories return at once, so an unresolved folder stays empty.
    ForceDirectories(ports, path);
    return path;
}

std::wstring GetDataDir(const TPorts& ports)
{
    const std::wstring machine = GetMachineDataDir(ports);
    // The per-machine folder is kept when it is empty or when IsMachineDataDirOurs accepts it.
    // Otherwise the user's folder is used, and the machine value is returned again only when the
    // user's folder cannot be resolved.
    if (machine.empty() || IsMachineDataDirOurs(ports, machine, TCopyPresence::MayBeMissing))
        return machine;
    const std::wstring user = GetUserDataDir(ports);
    return user.empty() ? machine : user;
}

std::wstring GetSettingsFilePath(const TPorts& ports)
{
    const std::wstring dir = GetDataDir(ports);
    return dir.empty() ? std::wstring() : dir + SettingsFileName;
}

std::wstring GetInstalledExePath(const TPorts& ports)
{
    const std::wstring dir = GetDataDir(ports);
    return dir.empty() ? std::wstring() : dir + InstalledExeName;
}

std::wstring GetTempDir(const TPorts& ports)
{
    return IncludeTrailingDelimiter(ports.Folders->TempDir());
}

void ForceDirectories(const TPorts& ports, const std::wstring& path)
{
    // Dropping the trailing delimiter makes the last prefix the folder itself rather than an empty
    // part.
    const std::wstring full = ExcludeTrailingDelimiter(path);
    if (full.empty())
        return;
    // Each prefix that ends just before a delimiter, then the whole path.
    for (std::size_t at = full.find(PathDelim, 1);; at = full.find(PathDelim, at + 1)) {
        const std::wstring prefix = at == std::wstring::npos ? full : full.substr(0, at);
        // Skip drive ("C:") and network ("\\server") prefixes, which are not folders to make.
        const bool isRootPart = prefix.back() == L':' || prefix.find_first_not_of(PathDelim) == std::wstring::npos ||
                                (prefix.size() > 2 && prefix[0] == PathDelim && prefix[1] == PathDelim &&
                                 prefix.find(PathDelim, 2) == std::wstring::npos);
        // A failed MakeDirectory is ignored. The deeper prefixes are still tried.
        if (!isRootPart && !ports.Files->DirectoryExists(prefix))
            ports.Files->MakeDirectory(prefix);
        if (at == std::wstring::npos)
            break;
    }
}
