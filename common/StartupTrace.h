// Start-up trace: with ZV_STARTUP_TRACE=1 in the environment, each start-up
// step prints the time since the entry began, so a slow step is easy to find.
#pragma once

#include <chrono>
#include <string>

void TraceStartupStep(const char* step);

// One line of the trace: "[startup]    0.042 s  <step>\n" (the seconds to the
// nearest thousandth, right-aligned in 8 columns).
std::string StartupTraceLine(std::chrono::nanoseconds elapsed, const char* step);
