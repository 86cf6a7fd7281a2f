// Start-up trace: with ZV_STARTUP_TRACE=1 in the environment, each start-up
// step prints the time since the entry began, so a slow step is easy to find:
// to standard error where there is one, and to the diagnostics log. The time
// the program waited for the player (a message box open) is told apart.
#pragma once

#include <chrono>
#include <string>

class IDiagnosticsLog;

// The entry's first step (before the log exists): the trace's time starts here.
void TraceStartupStep(const char* step);
void TraceStartupStep(IDiagnosticsLog& log, const char* step);

// One line of the trace: "[startup]    0.042 s  <step>\n" (the seconds to the
// nearest thousandth, right-aligned in 8 columns).
std::string StartupTraceLine(std::chrono::nanoseconds elapsed, const char* step);
// The same for a step reached after the program waited for the player: the
// seconds are the program's own (elapsed less waited), and the wait follows:
// "[startup]    0.512 s  version check done  (+ 34.901 s waiting for the player)\n".
std::string StartupTraceLine(std::chrono::nanoseconds elapsed, std::chrono::nanoseconds waited, const char* step);
