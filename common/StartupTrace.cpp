#include "common/StartupTrace.h"

#include <chrono>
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

void TraceStartupStep(const char* step)
{
    const TTraceState& state = State();
    if (!state.Enabled)
        return;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - state.Origin).count();
    std::fprintf(stderr, "[startup] %8.3f s  %s\n", seconds, step);
    std::fflush(stderr);
}
