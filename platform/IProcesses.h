// Processes: the own id, a snapshot of all processes, terminating and starting.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TProcessEntry {
    std::uint32_t Id = 0;
    std::wstring ExeName; // file name of the process's executable, without folder
    std::wstring ExePath; // full path of the executable; empty when it cannot be read
};

enum TStartFlags : unsigned {
    StartNormal = 0,
    StartHidden = 1,          // Windows: SW_HIDE, no console; Linux: standard streams on /dev/null
    StartIdlePriority = 2,    // Windows: IDLE_PRIORITY_CLASS; Linux: nice 19
    StartNewProcessGroup = 4, // Windows: CREATE_NEW_PROCESS_GROUP; Linux: own session
};

struct TStartRequest {
    std::wstring Program;                // full path; never searched for on PATH
    std::vector<std::wstring> Arguments; // each one arrives as one argument (quoted as needed)
    unsigned Flags = StartNormal;
};

class IProcesses {
public:
    virtual ~IProcesses() = default;
    virtual std::uint32_t CurrentProcessId() const = 0;
    // All running processes, in the system's order; nullopt when no snapshot
    // can be taken.
    virtual std::optional<std::vector<TProcessEntry>> Snapshot() const = 0;
    // Waits until the process with this id has ended, at most timeout; true
    // when it has ended or cannot be waited on (no such process, or one this
    // user may not watch), false when it still runs.
    virtual bool WaitForExit(std::uint32_t id, std::chrono::milliseconds timeout) = 0;
    // Ends the process at once; false when it cannot be opened or ended.
    virtual bool Terminate(std::uint32_t id, std::uint32_t exitCode) = 0;
    // Starts a program without waiting for it; returns its id, 0 on failure.
    // Windows: command line = quoted program + each argument quoted by the C
    // runtime rules; handles are closed at once. Linux: posix_spawn, no shell.
    virtual std::uint32_t Start(const TStartRequest& request) = 0;
    // The bytes of a script's text as the command interpreter reads them
    // (Windows: the ANSI code page; Linux: UTF-8).
    virtual std::vector<std::uint8_t> EncodeScript(const std::wstring& text) const = 0;
    // Runs a script file with the system's own command interpreter (Windows:
    // System32\cmd.exe /c; Linux: /bin/sh), detached, without waiting.
    virtual std::uint32_t StartScript(const std::wstring& scriptFile, unsigned flags) = 0;
};
