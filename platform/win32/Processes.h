// Processes through Toolhelp32 snapshots, OpenProcess/TerminateProcess and CreateProcessW.
#pragma once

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
