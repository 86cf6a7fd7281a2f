// The new program's side of the update hand-over: it waits for the previous
// program to end, then takes the name of its file.
#include <chrono>
#include <string>

#include "common/AsciiCase.h"
#include "common/CommandLine.h"
#include "common/Paths.h"
#include "platform/IClock.h"
#include "platform/ICommandLine.h"
#include "platform/IDialogs.h"
#include "platform/IFileSystem.h"
#include "platform/IProcesses.h"
#include "update/HeldFiles.h"
#include "update/UpdateLog.h"
#include "update/uUpdate.h"

namespace {

constexpr const wchar_t* UpdateSuffix = L"_update.exe";
constexpr auto HandOverPause = std::chrono::milliseconds(100);
// The previous program may take its time to end: it waits for the
// announcement worker (up to 30 s) and closes the page engine first.
constexpr auto PreviousProgramSlice = std::chrono::seconds(1);
constexpr int PreviousProgramSlices = 60;

bool RunsFile(const TPorts& ports, const TProcessEntry& process, const std::wstring& file)
{
    if (!process.ExePath.empty())
        return ports.Files->IsSameFile(process.ExePath, file);
    return AsciiCompareText(process.ExeName, ExtractFileName(file)) == 0;
}

// Waits, within one bound for them all, for every other process that runs
// from file to end.
void WaitForProgramsOf(const TPorts& ports, const std::wstring& file)
{
    const auto snapshot = ports.Processes->Snapshot();
    if (!snapshot)
        return;
    const std::uint32_t own = ports.Processes->CurrentProcessId();
    int slices = PreviousProgramSlices;
    for (const TProcessEntry& process : *snapshot) {
        if (process.Id == own || !RunsFile(ports, process, file))
            continue;
        while (slices > 0 && !ports.Processes->WaitForExit(process.Id, PreviousProgramSlice))
            --slices;
    }
}

} // namespace

void CompleteUpdateHandOver(const TPorts& ports)
{
    if (!IsUpdateVersionStart(ports.CommandLine->Arguments()))
        return;
    ports.Clock->Sleep(HandOverPause);
    const std::wstring exePath = ports.CommandLine->ExecutablePath();
    const std::wstring suffix = UpdateSuffix;
    if (exePath.size() < suffix.size() || exePath.compare(exePath.size() - suffix.size(), suffix.size(), suffix) != 0)
        return;
    const std::wstring target = exePath.substr(0, exePath.size() - suffix.size());
    WaitForProgramsOf(ports, target);

    // The file of a program that has just ended, or one a scanner reads,
    // may stay held for a moment.
    const TFileChange removed = RetryWhileHeld(ports, [&] {
        return ports.Files->FileExists(target) ? ports.Files->TryRemoveFile(target) : TFileChange::Done;
    });
    TFileChange moved = removed;
    if (removed == TFileChange::Done)
        moved = RetryWhileHeld(ports, [&] { return ports.Files->TryMoveFile(exePath, target); });
    NoteHandOverDone(ports, target, moved);
    if (moved == TFileChange::Done) {
        // The system may go on naming the running program by the name it was
        // started under, a file that is now gone: the install step, which runs
        // later, copies the program from the name it has now.
        ports.CommandLine->ExecutableRenamed(target);
    } else if (moved == TFileChange::Held) {
        ports.Dialogs->ShowMessage(FileHeldText);
    }
}
