#include "common/StartupTrace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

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

} // namespace

std::string StartupTraceLine(std::chrono::nanoseconds elapsed, const char* step)
{
    // Whole numbers only: formatting a double would link the C runtime's
    // floating-point printing into the Windows executable.
    const long long thousandths = (elapsed.count() + 500'000) / 1'000'000;
    // 1000 + the fraction: its last three digits, leading zeros kept.
    std::string seconds = std::to_string(thousandths / 1000) + '.' + std::to_string(1000 + thousandths % 1000).substr(1);
    constexpr std::size_t Width = 8;
    if (seconds.size() < Width)
        seconds.insert(0, Width - seconds.size(), ' ');
    return "[startup] " + seconds + " s  " + step + "\n";
}

void TraceStartupStep(const char* step)
{
    const TTraceState& state = State();
    if (!state.Enabled)
        return;
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - state.Origin);
    std::fputs(StartupTraceLine(elapsed, step).c_str(), stderr);
    std::fflush(stderr);
}
