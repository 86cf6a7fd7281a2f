// Processes on Linux: /proc for the snapshot, kill(2), posix_spawn (no shell).
#pragma once

#include "platform/IProcesses.h"

class TLinuxProcesses final : public IProcesses {
public:
    std::uint32_t CurrentProcessId() const override;
    // The executable's path and file name come from /proc/<id>/exe; where
    // that link cannot be read the path is empty and the name is the
    // process's own name.
    std::optional<std::vector<TProcessEntry>> Snapshot() const override;
    bool WaitForExit(std::uint32_t id, std::chrono::milliseconds timeout) override;
    // SIGKILL; the exit code cannot be chosen here and is ignored.
    bool Terminate(std::uint32_t id, std::uint32_t exitCode) override;
    std::uint32_t Start(const TStartRequest& request) override;
    std::vector<std::uint8_t> EncodeScript(const std::wstring& text) const override;
    // /bin/sh with the script file as its one argument, in a session of its own.
    std::uint32_t StartScript(const std::wstring& scriptFile, unsigned flags) override;
};
