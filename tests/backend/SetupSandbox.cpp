/*
 * Builds a sandbox from this build's real system services and its platform backends for shortcuts,
 * processes, registry and resources. The special folders, command line and message boxes are
 * swapped for sandbox objects rooted in a fresh folder under the system temporary folder. The
 * constructor depends on order: the real ports are filled first, and the real folder and
 * command-line ports supply the temporary folder and OwnExecutable before they are replaced. The
 * destructor restores XDG_CONFIG_HOME and deletes the tree. Free helpers locate the waiting
 * program, add the platform's executable extension and poll with a time limit.
 */
#include "SetupSandbox.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "common/Paths.h"
#include "common/TextUtf8.h"
#include "platform/IFileSystem.h"
#include "platform/SystemServices.h"

#ifdef _WIN32
#include "platform/win32/Processes.h"
#include "platform/win32/Shortcuts.h"
#include "platform/win32/SystemRegistry.h"
#include "platform/win32/Win32Resources.h"
using TResourcesBackend = TWin32Resources;
using TShortcutsBackend = TWinShortcuts;
using TProcessesBackend = TWinProcesses;
using TRegistryBackend = TWinSystemRegistry;
#else
#include "platform/gtk/GtkResources.h"
#include "platform/gtk/Processes.h"
#include "platform/gtk/Shortcuts.h"
#include "platform/gtk/SystemRegistry.h"
using TResourcesBackend = TGtkResources;
using TShortcutsBackend = TLinuxShortcuts;
using TProcessesBackend = TLinuxProcesses;
using TRegistryBackend = TLinuxSystemRegistry;
#endif

namespace {

// Lets tests write paths with '/' on every platform.
std::wstring WithDelimiters(std::wstring path)
{
    for (auto& c : path)
        if (c == L'/')
            c = PathDelim;
    return path;
}

// Off Windows the wide path is handed to std::filesystem as UTF-8 bytes, so non-ASCII names reach
// the disk in UTF-8.
std::filesystem::path FsPath(const std::wstring& path)
{
#ifdef _WIN32
    return std::filesystem::path(path);
#else
    return std::filesystem::path(ToUtf8(path));
#endif
}

} // namespace

// Each special folder maps to a fixed subfolder of Root; only StartMenu ends with a delimiter, and
// an unlisted value gives an empty path.
std::wstring TSandboxFolders::SpecialFolderPath(TSpecialFolder folder) const
{
    switch (folder) {
    case TSpecialFolder::DesktopDirectory:
        return Root + L"Desktop";
    case TSpecialFolder::StartMenu:
        return Root + L"StartMenu" + PathDelim;
    case TSpecialFolder::Programs:
        return Root + L"StartMenu" + PathDelim + L"Programs";
    case TSpecialFolder::CommonAppData:
        return Root + L"ProgramData";
    case TSpecialFolder::LocalAppData:
        return Root + L"LocalAppData";
    }
    return {};
}

std::wstring TSandboxFolders::TempDir() const
{
    return Root + L"Temp" + PathDelim;
}

TMsgResult TAnsweringDialogs::ShowMessageBox(const TMessageBoxParams& params)
{
    // Recorded before answering, so even a box answered Cancel counts in Shown.
    Shown.push_back(params);
    if (Answers.empty())
        return TMsgResult::Cancel;
    const TMsgResult answer = Answers.front();
    Answers.pop_front();
    return answer;
}

std::wstring WaitingProgramPath()
{
#ifdef _WIN32
    // The build folder as Wine sees the Unix root.
    return WithDelimiters(L"Z:" + FromUtf8(ZV_BINARY_DIR) + L"/tests/zv_test_sleeper.exe");
#else
    return FromUtf8(ZV_BINARY_DIR "/tests/zv_test_sleeper");
#endif
}

std::wstring ExeName(const std::wstring& base)
{
#ifdef _WIN32
    return base + L".exe";
#else
    return base;
#endif
}

// done() is asked once more after the deadline, so a condition met during the last 100 ms sleep
// still counts; a zero limit means a single call.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return done();
}

TSetupSandbox::TSetupSandbox() : FSystem(CreateSystemServices(0, nullptr))
{
    FSystem->FillPorts(Ports);
    FShortcuts = std::make_unique<TShortcutsBackend>();
    FProcesses = std::make_unique<TProcessesBackend>();
    FRegistry = std::make_unique<TRegistryBackend>();
    FResources = std::make_unique<TResourcesBackend>();
    Ports.Resources = FResources.get();
    Ports.Shortcuts = FShortcuts.get();
    Ports.Processes = FProcesses.get();
    Ports.Registry = FRegistry.get();
    OwnExecutable = Ports.CommandLine->ExecutablePath();

    // The process id plus a per-process serial keeps every sandbox's root distinct, both within
    // one run and across test processes running at once.
    static int serial = 0;
    Folders.Root = IncludeTrailingDelimiter(Ports.Folders->TempDir() + L"zv-setup-" +
                                            std::to_wstring(Ports.Processes->CurrentProcessId()) + L"-" +
                                            std::to_wstring(++serial));
    for (const wchar_t* folder : {L"Desktop", L"StartMenu/Programs", L"ProgramData", L"Temp", L"Downloads", L"config"})
        std::filesystem::create_directories(FsPath(Path(folder)));
#ifndef _WIN32
    // The start-at-logon entry goes below XDG_CONFIG_HOME.
    if (const char* old = std::getenv("XDG_CONFIG_HOME"))
        FOldConfigHome = old;
    setenv("XDG_CONFIG_HOME", ToUtf8(Path(L"config")).c_str(), 1);
#endif
    Downloaded = Path(L"Downloads/" + ExeName(L"ZenqoVarkon-setup"));
    CopyWaitingProgram(Downloaded);
    CommandLine.Executable = Downloaded;
    // The real folder port was needed above for TempDir, so it is only swapped out now.
    Ports.Folders = &Folders;
    Ports.CommandLine = &CommandLine;
    Ports.Dialogs = &Dialogs;
}

TSetupSandbox::~TSetupSandbox()
{
#ifndef _WIN32
    if (FOldConfigHome)
        setenv("XDG_CONFIG_HOME", FOldConfigHome->c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
#endif
    std::error_code ignored;
    // The error_code overload keeps a failed delete, such as a file still held open by a process,
    // from throwing out of the destructor.
    std::filesystem::remove_all(FsPath(Folders.Root), ignored);
}

std::wstring TSetupSandbox::Path(const std::wstring& relative) const
{
    return Folders.Root + WithDelimiters(relative);
}

void TSetupSandbox::PutFile(const std::wstring& path, const std::string& content)
{
    std::filesystem::create_directories(FsPath(path).parent_path());
    // An existing file is truncated and overwritten.
    std::ofstream(FsPath(path), std::ios::binary) << content;
}

void TSetupSandbox::CopyWaitingProgram(const std::wstring& path)
{
    std::filesystem::create_directories(FsPath(path).parent_path());
    std::filesystem::copy_file(FsPath(WaitingProgramPath()), FsPath(path),
                               std::filesystem::copy_options::overwrite_existing);
}

bool TSetupSandbox::Exists(const std::wstring& path) const
{
    std::error_code ignored;
    // symlink_status does not follow links, so a link counts as existing even when its target is
    // gone; an error counts as absent.
    return std::filesystem::exists(std::filesystem::symlink_status(FsPath(path), ignored));
}

std::optional<std::vector<std::uint8_t>> TSetupSandbox::Content(const std::wstring& path) const
{
    return Ports.Files->ReadAll(path);
}

std::uint32_t TSetupSandbox::StartWaiting(const std::wstring& program, int seconds)
{
    return Ports.Processes->Start({program, {std::to_wstring(seconds)}, StartHidden});
}

bool TSetupSandbox::IsRunning(std::uint32_t id) const
{
    const auto snapshot = Ports.Processes->Snapshot();
    // A failed snapshot reports not running, so waits for a process to end pass at once.
    if (!snapshot)
        return false;
    for (const auto& process : *snapshot)
        if (process.Id == id)
            return true;
    return false;
}
