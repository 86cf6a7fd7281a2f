// The diagnostics log of the program: lander.log in the data folder, capped,
// with the previous file kept beside it (platform/IDiagnosticsLog.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/IDiagnosticsLog.h"

class IClock;
class IFileSystem;
struct TTimeOfDay;

inline constexpr const wchar_t* DiagnosticsLogName = L"lander.log";
inline constexpr const wchar_t* PreviousDiagnosticsLogName = L"lander.1.log";
// The most one file holds; with the previous one kept, the log takes twice
// this at most.
inline constexpr std::uint64_t DiagnosticsLogCap = 256 * 1024;

class TDiagnosticsLog final : public IDiagnosticsLog {
public:
    TDiagnosticsLog(IFileSystem& files, const IClock& clock, std::uint32_t processId,
                    std::uint64_t cap = DiagnosticsLogCap);
    void Note(std::string_view event) override;
    void WriteTo(const std::wstring& folder) override;
    void RemoveFrom(const std::wstring& folder) override;
    void AddPlayerWait(std::chrono::nanoseconds wait) override;
    std::chrono::nanoseconds PlayerWait() const override;

private:
    void WritePending(); // under FLock

    IFileSystem& FFiles;
    const IClock& FClock;
    const std::string FProcess;
    const std::uint64_t FCap;
    mutable std::mutex FLock; // notes may come from any thread
    std::wstring FFolder;     // empty until WriteTo
    std::string FPending;     // lines not written yet
    bool FRemoved = false;
    std::chrono::nanoseconds FPlayerWait{0};
};

// An address as the log may hold it: without its query, its fragment and any
// user name or password before the host ("https://u:p@host/a?b#c" ->
// "https://host/a"), so that no account or session key is ever written.
std::string LoggedAddress(std::wstring_view url);

// One line of the log: "2026-12-17 22:15:41.123Z  4242  event\n" (the UTC
// time, the process, the event with its line breaks made spaces).
std::string DiagnosticsLogLine(const TTimeOfDay& utc, std::string_view process, std::string_view event);
