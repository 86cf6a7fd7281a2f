/*
 * Formats log lines and holds them in memory until a folder is known, then appends them through
 * the file system with the cap and the previous file's name. A mutex guards every member, so notes
 * can come from any thread. RemoveFrom ends logging for good: later Note and WriteTo calls return
 * at once.
 */
#include "common/uDiagnosticsLog.h"

#include <charconv>

#include "common/TextUtf8.h"
#include "platform/IClock.h"
#include "platform/IFileSystem.h"

namespace {

// value with at least width digits.
std::string Digits(long long value, int width)
{
    char text[16];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    std::string out(text, end);
    // Pads with leading zeros: Digits(7, 2) gives "07", and longer values are kept whole.
    if (static_cast<int>(out.size()) < width)
        out.insert(0, static_cast<std::size_t>(width) - out.size(), '0');
    return out;
}

} // namespace

std::string DiagnosticsLogLine(const TTimeOfDay& utc, std::string_view process, std::string_view event)
{
    std::string line = Digits(utc.Year, 4) + '-' + Digits(utc.Month, 2) + '-' + Digits(utc.Day, 2) + ' ' +
                       Digits(utc.Hour, 2) + ':' + Digits(utc.Minute, 2) + ':' + Digits(utc.Second, 2) + '.' +
                       Digits(utc.Millisecond, 3) + "Z  " + std::string(process) + "  ";
    for (const char c : event)
        line.push_back(c == '\r' || c == '\n' ? ' ' : c);
    line.push_back('\n');
    return line;
}

std::string LoggedAddress(std::wstring_view url)
{
    std::wstring_view kept = url.substr(0, url.find_first_of(L"?#"));
    // A user name and password sit between "//" and the first "@" before the path.
    const std::size_t authority = kept.find(L"//");
    if (authority != std::wstring_view::npos) {
        const std::size_t start = authority + 2;
        const std::size_t path = kept.find(L'/', start);
        const std::wstring_view host = kept.substr(start, path == std::wstring_view::npos ? kept.npos : path - start);
        const std::size_t at = host.rfind(L'@');
        if (at != std::wstring_view::npos)
            return ToUtf8(kept.substr(0, start)) + ToUtf8(kept.substr(start + at + 1));
    }
    return ToUtf8(kept);
}

TDiagnosticsLog::TDiagnosticsLog(IFileSystem& files, const IClock& clock, std::uint32_t processId, std::uint64_t cap)
    : FFiles(files), FClock(clock), FProcess(Digits(processId, 1)), FCap(cap)
{}

void TDiagnosticsLog::Note(std::string_view event)
{
    // The line, with its clock reading, is built before the lock is taken.
    const std::string line = DiagnosticsLogLine(FClock.UtcNow(), FProcess, event);
    const std::lock_guard guard(FLock);
    if (FRemoved)
        return;
    // Never more than a file's worth in memory (a folder that cannot be
    // written): the earliest notes are the ones kept.
    if (FPending.size() + line.size() <= FCap)
        FPending += line;
    if (!FFolder.empty())
        WritePending();
}

void TDiagnosticsLog::WriteTo(const std::wstring& folder)
{
    const std::lock_guard guard(FLock);
    if (FRemoved || folder.empty())
        return;
    FFolder = folder;
    WritePending();
}

void TDiagnosticsLog::WritePending()
{
    if (FPending.empty())
        return;
    // Kept for the next note when the folder cannot be written now.
    if (FFiles.AppendCapped(FFolder + DiagnosticsLogName, FPending, FCap, FFolder + PreviousDiagnosticsLogName))
        FPending.clear();
}

void TDiagnosticsLog::RemoveFrom(const std::wstring& folder)
{
    const std::lock_guard guard(FLock);
    // From here on Note and WriteTo return at once, so this log never writes the removed files
    // again.
    FRemoved = true;
    FPending.clear();
    for (const wchar_t* name : {DiagnosticsLogName, PreviousDiagnosticsLogName})
        if (FFiles.FileExists(folder + name))
            FFiles.RemoveFile(folder + name);
}

void TDiagnosticsLog::AddPlayerWait(std::chrono::nanoseconds wait)
{
    const std::lock_guard guard(FLock);
    // Summed over every box closed; the start-up trace subtracts the total from the elapsed time.
    FPlayerWait += wait;
}

std::chrono::nanoseconds TDiagnosticsLog::PlayerWait() const
{
    const std::lock_guard guard(FLock);
    return FPlayerWait;
}
