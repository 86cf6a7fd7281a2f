/*
 * Builds and recognises the names of update downloads beside the program, and removes those whose
 * writers have all ended. DownloadWriters takes an entry's name apart with TNameReader, consuming
 * fixed parts and numbers from the left, and returns the ids it carries. RemoveStaleDownloads
 * lists the folder and gathers the running process ids. It deletes a matching entry only when none
 * of its ids is among them.
 */
#include "update/StaleDownloads.h"

#include <set>

#include "common/AsciiCase.h"
#include "common/DecimalText.h"
#include "common/Paths.h"
#include "platform/BackendFacts.h"
#include "platform/IFileSystem.h"
#include "platform/IProcesses.h"

namespace {

constexpr std::wstring_view UpdateSuffix = L"_update.exe";
constexpr std::wstring_view IdMark = L".~";
constexpr std::wstring_view DownloadEnd = L".download";

// Reads a name from the left, one expected part after the other.
class TNameReader {
public:
    explicit TNameReader(std::wstring_view rest) : FRest(rest) {}
    bool AtEnd() const { return FRest.empty(); }
    // Consumes text only when the whole piece matches; on a mismatch nothing is consumed.
    bool Take(std::wstring_view text, bool ignoreCase = false)
    {
        if (FRest.size() < text.size())
            return false;
        const std::wstring_view head = FRest.substr(0, text.size());
        if (ignoreCase ? AsciiCompareText(head, text) != 0 : head != text)
            return false;
        FRest.remove_prefix(text.size());
        return true;
    }
    // A whole number as the writers print it: decimal digits, no leading zero.
    std::optional<std::uint64_t> Number(std::uint64_t largest)
    {
        std::size_t digits = 0;
        std::uint64_t value = 0;
        // Stops at 19 digits, the most that always fit in 64 bits, or once the value passes
        // largest: with largest UINT32_MAX, 4294967296 is refused.
        while (digits < FRest.size() && FRest[digits] >= L'0' && FRest[digits] <= L'9') {
            value = value * 10 + static_cast<std::uint64_t>(FRest[digits] - L'0');
            if (++digits > 19 || value > largest)
                return std::nullopt;
        }
        // Rejects an empty run of digits and any leading zero, so "0" passes but "07" does not,
        // which keeps one spelling per id.
        if (digits == 0 || (digits > 1 && FRest[0] == L'0'))
            return std::nullopt;
        FRest.remove_prefix(digits);
        return value;
    }

private:
    std::wstring_view FRest;
};

} // namespace

std::wstring DownloadName(const std::wstring& exePath, std::uint32_t processId)
{
    // With exePath C:\g\a.exe and id 42 this gives C:\g\a.exe_update.exe.~42.download.
    return exePath + std::wstring(UpdateSuffix) + std::wstring(IdMark) + DecimalText(processId) +
           std::wstring(DownloadEnd);
}

std::optional<std::vector<std::uint32_t>> DownloadWriters(std::wstring_view exeName, std::wstring_view entryName,
                                                          bool ignoreCase)
{
    TNameReader name(entryName);
    // Only the program's name follows ignoreCase; the fixed parts must match exactly.
    if (exeName.empty() || !name.Take(exeName, ignoreCase) || !name.Take(UpdateSuffix) || !name.Take(IdMark))
        return std::nullopt;
    const auto download = name.Number(UINT32_MAX);
    if (!download || !name.Take(DownloadEnd))
        return std::nullopt;
    std::vector<std::uint32_t> writers = {static_cast<std::uint32_t>(*download)};
    if (name.AtEnd())
        return writers;
    // A writer's temporary of the download: ".~<id>.<serial>.<number>".
    if (!name.Take(IdMark))
        return std::nullopt;
    const auto writer = name.Number(UINT32_MAX);
    // The serial and number are checked but not kept: a.exe_update.exe.~42.download.~7.3.9 yields
    // writers 42 and 7.
    if (!writer || !name.Take(L".") || !name.Number(UINT64_MAX) || !name.Take(L".") || !name.Number(UINT64_MAX) ||
        !name.AtEnd())
        return std::nullopt;
    writers.push_back(static_cast<std::uint32_t>(*writer));
    return writers;
}

void RemoveStaleDownloads(const TPorts& ports, const std::wstring& exePath)
{
    const std::wstring folder = ExtractFilePath(exePath);
    const std::wstring exeName = ExtractFileName(exePath);
    // This process counts as running even when no snapshot is had, so its own downloads are never
    // removed here.
    std::set<std::uint32_t> running = {ports.Processes->CurrentProcessId()};
    if (const auto snapshot = ports.Processes->Snapshot())
        for (const TProcessEntry& process : *snapshot)
            running.insert(process.Id);
    // Every entry is listed and its name read literally: the program's own
    // name may hold characters that a listing pattern would take as wildcards.
    for (const TDirEntry& entry : ports.Files->List(folder, L"*")) {
        // Plain directories are skipped; links are matched by name like files.
        if (entry.IsDirectory && !entry.IsLink)
            continue;
        const auto writers = DownloadWriters(exeName, entry.Name, BackendFacts.NamesIgnoreCase);
        if (!writers)
            continue;
        bool ended = true;
        // An entry goes only when every id it names has ended.
        for (const std::uint32_t id : *writers)
            ended = ended && running.count(id) == 0;
        if (ended)
            ports.Files->RemoveFile(folder + entry.Name);
    }
}
