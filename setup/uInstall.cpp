#include "setup/uInstall.h"

#include <exception>

#include "common/AsciiCase.h"
#include "common/CommandLine.h"
#include "common/Paths.h"
#include "common/uPublicConfig.h"
#include "common/uPublicUnit.h"
#include "platform/ICommandLine.h"
#include "platform/IFileSystem.h"
#include "platform/IShortcuts.h"

std::wstring GetProgramMenuDir(const std::wstring& programsGroupDir)
{
    return IncludeTrailingDelimiter(programsGroupDir + ProductTitle);
}

void CreateShortcut(const TPorts& ports, const std::wstring& target, const std::wstring& shortcutFile,
                    const std::wstring& arguments)
{
    TShortcut shortcut;
    shortcut.Target = target;
    shortcut.WorkingFolder = ExtractFilePath(target);
    shortcut.Description = ProductTitle;
    shortcut.IconPath = target;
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

bool IsSameFilePath(const std::wstring& a, const std::wstring& b)
{
#ifdef _WIN32
    return AsciiSameText(a, b);
#else
    return a == b;
#endif
}

std::wstring ProductShortcutName()
{
    return std::wstring(ProductTitle) + ShortcutExtension;
}

} // namespace

std::wstring InstallProgramCopy(const TPorts& ports)
{
    const std::wstring dataDir = GetDataDir(ports);
    if (dataDir.empty())
        return {};
    const std::wstring target = dataDir + InstalledExeName;
    const std::wstring running = ports.CommandLine->ExecutablePath();
    // Windows refuses both while the copy itself runs. Elsewhere a running
    // file can be deleted, so a start of the copy itself leaves it alone.
    if (!IsSameFilePath(running, target)) {
        if (ports.Files->FileExists(target))
            ports.Files->RemoveFile(target);
        ports.Files->CopyFileTo(running, target, false);
    }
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
