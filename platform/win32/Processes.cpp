#include "platform/win32/Processes.h"

#include <windows.h>
#include <tlhelp32.h>

#include "platform/win32/Handles.h"

namespace {

// folder: the new process's current folder; empty for the caller's own.
std::uint32_t Launch(const std::wstring& program, std::wstring commandLine, unsigned flags,
                     const std::wstring& folder = {})
{
    const TLaunchOptions options = LaunchOptionsFor(flags);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = options.StartupFlags;
    startup.wShowWindow = options.ShowWindow;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, options.CreationFlags, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &info))
        return 0;
    const TKernelHandle thread(info.hThread);
    const TKernelHandle process(info.hProcess);
    return info.dwProcessId;
}

// The full path of a process's executable; empty when the process cannot be
// opened (another user's, a system process) or has ended.
std::wstring ImagePath(DWORD id)
{
    const TKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
    if (!process)
        return {};
    std::wstring path(32768, L'\0');
    DWORD size = static_cast<DWORD>(path.size());
    if (!QueryFullProcessImageNameW(process.Get(), 0, path.data(), &size))
        return {};
    path.resize(size);
    return path;
}

} // namespace

TLaunchOptions LaunchOptionsFor(unsigned flags)
{
    TLaunchOptions options;
    options.CreationFlags = (flags & StartIdlePriority) ? IDLE_PRIORITY_CLASS : NORMAL_PRIORITY_CLASS;
    if (flags & StartNewProcessGroup)
        options.CreationFlags |= CREATE_NEW_PROCESS_GROUP;
    if (flags & StartHidden) {
        // A hidden window is not enough for a console program: where the
        // default terminal is a terminal application, the console is its
        // window and SW_HIDE does not reach it. No console is made at all.
        options.CreationFlags |= CREATE_NO_WINDOW;
        options.StartupFlags = STARTF_USESHOWWINDOW;
        options.ShowWindow = SW_HIDE;
    }
    return options;
}

std::wstring QuoteWinArgument(const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out.push_back(c);
    }
    out.append(backslashes * 2, L'\\'); // before the closing quote
    out.push_back(L'"');
    return out;
}

std::uint32_t TWinProcesses::CurrentProcessId() const
{
    return GetCurrentProcessId();
}

std::optional<std::vector<TProcessEntry>> TWinProcesses::Snapshot() const
{
    const HANDLE taken = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (taken == INVALID_HANDLE_VALUE)
        return std::nullopt;
    const TKernelHandle snapshot(taken);
    std::vector<TProcessEntry> result;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry)) {
        entry.szExeFile[MAX_PATH - 1] = 0;
        result.push_back({entry.th32ProcessID, entry.szExeFile, ImagePath(entry.th32ProcessID)});
    }
    return result;
}

bool TWinProcesses::WaitForExit(std::uint32_t id, std::chrono::milliseconds timeout)
{
    const TKernelHandle process(OpenProcess(SYNCHRONIZE, FALSE, id));
    if (!process)
        return true;
    return WaitForSingleObject(process.Get(), static_cast<DWORD>(timeout.count())) != WAIT_TIMEOUT;
}

bool TWinProcesses::Terminate(std::uint32_t id, std::uint32_t exitCode)
{
    const TKernelHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, id));
    return process && TerminateProcess(process.Get(), exitCode);
}

std::uint32_t TWinProcesses::Start(const TStartRequest& request)
{
    // The program is always quoted: argument 0 takes no escapes.
    std::wstring commandLine = L"\"" + request.Program + L"\"";
    for (const auto& argument : request.Arguments)
        commandLine += L" " + QuoteWinArgument(argument);
    return Launch(request.Program, std::move(commandLine), request.Flags);
}

std::vector<std::uint8_t> TWinProcesses::EncodeScript(const std::wstring& text) const
{
    if (text.empty())
        return {};
    const int length = static_cast<int>(text.size());
    const int size = WideCharToMultiByte(CP_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    WideCharToMultiByte(CP_ACP, 0, text.data(), length, reinterpret_cast<char*>(bytes.data()), size, nullptr, nullptr);
    return bytes;
}

std::uint32_t TWinProcesses::StartScript(const std::wstring& scriptFile, unsigned flags)
{
    // The interpreter from System32 by its full path, never found by searching.
    // "/c" with the quoted path in a second pair of quotes: cmd drops the outer
    // pair and runs the path as one word whatever characters it holds.
    wchar_t system[MAX_PATH + 1] = {};
    const UINT length = GetSystemDirectoryW(system, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH)
        return 0;
    const std::wstring cmd = std::wstring(system) + L"\\cmd.exe";
    // Started in the system folder: a script that inherited the uninstaller's
    // current folder (the data folder, when started from its shortcut) could
    // not remove that folder while it runs there.
    return Launch(cmd, L"\"" + cmd + L"\" /c \"\"" + scriptFile + L"\"\"", flags, std::wstring(system));
}
