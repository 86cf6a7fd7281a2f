#include "common/StartupTrace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/IDiagnosticsLog.h"

namespace {

struct TTraceState {
    bool Enabled = false;
    std::chrono::steady_clock::time_point Origin;
};

const TTraceState& State()
{
    static const TTraceState state = [] {
        TTraceState s;
        const char* value = std::getenv("ZV_STARTUP_TRACE");
        s.Enabled = value && *value && std::strcmp(value, "0") != 0;
        s.Origin = std::chrono::steady_clock::now();
        return s;
    }();
    return state;
}

// Seconds to the nearest thousandth, right-aligned in 8 columns.
std::string SecondsText(std::chrono::nanoseconds time)
{
    // Whole numbers only: formatting a double would link the C runtime's
    // floating-point printing into the Windows executable.
    const long long thousandths = (time.count() + 500'000) / 1'000'000;
    // 1000 + the fraction: its last three digits, leading zeros kept.
    std::string seconds =
        std::to_string(thousandths / 1000) + '.' + std::to_string(1000 + thousandths % 1000).substr(1);
    constexpr std::size_t Width = 8;
    if (seconds.size() < Width)
        seconds.insert(0, Width - seconds.size(), ' ');
    return seconds;
}

std::string TraceLine(const char* step)
{
    const TTraceState& state = State();
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - state.Origin);
    return StartupTraceLine(elapsed, step);
}

void PrintTraceLine(const std::string& line)
{
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

} // namespace

std::string StartupTraceLine(std::chrono::nanoseconds elapsed, const char* step)
{
    return "[startup] " + SecondsText(elapsed) + " s  " + step + "\n";
}

std::string StartupTraceLine(std::chrono::nanoseconds elapsed, std::chrono::nanoseconds waited, const char* step)
{
    if (waited <= std::chrono::nanoseconds::zero())
        return StartupTraceLine(elapsed, step);
    std::string line = StartupTraceLine(elapsed - waited, step);
    line.pop_back();
    std::string wait = SecondsText(waited);
    wait.erase(0, wait.find_first_not_of(' '));
    return line + "  (+ " + wait + " s waiting for the player)\n";
}

void TraceStartupStep(const char* step)
{
    if (State().Enabled)
        PrintTraceLine(TraceLine(step));
}

void TraceStartupStep(IDiagnosticsLog& log, const char* step)
{
    const TTraceState& state = State();
    if (!state.Enabled)
        return;
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - state.Origin);
    std::string line = StartupTraceLine(elapsed, log.PlayerWait(), step);
    // Windows programs with a window have no standard error: there the log is the trace's place.
    PrintTraceLine(line);
    line.pop_back();
    log.Note(line);
}
