// Processes through Toolhelp32 snapshots, OpenProcess/TerminateProcess and CreateProcessW.
#pragma once

#include <cstdint>

#include "platform/IProcesses.h"

class TWinProcesses final : public IProcesses {
public:
    std::uint32_t CurrentProcessId() const override;
    std::optional<std::vector<TProcessEntry>> Snapshot() const override;
    bool WaitForExit(std::uint32_t id, std::chrono::milliseconds timeout) override;
    bool Terminate(std::uint32_t id, std::uint32_t exitCode) override;
    std::uint32_t Start(const TStartRequest& request) override;
    std::vector<std::uint8_t> EncodeScript(const std::wstring& text) const override;
    std::uint32_t StartScript(const std::wstring& scriptFile, unsigned flags) override;
};

// One argument quoted so that the C runtime's command-line splitting gives it
// back unchanged.
std::wstring QuoteWinArgument(const std::wstring& argument);

// What CreateProcessW is given for a start's flags: the creation flags and
// the STARTUPINFO's dwFlags and wShowWindow.
struct TLaunchOptions {
    std::uint32_t CreationFlags = 0;
    std::uint32_t StartupFlags = 0;
    std::uint16_t ShowWindow = 0;
};
TLaunchOptions LaunchOptionsFor(unsigned flags);
