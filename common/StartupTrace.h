// Start-up trace: with ZV_STARTUP_TRACE=1 in the environment, each start-up
// step prints the time since the entry began, so a slow step is easy to find.
#pragma once

void TraceStartupStep(const char* step);
