/*
 * Keeps recent death times; deaths at 0, 30 and 59 s return true, true, false.
 */
#include "browser/RestartLimit.h"

bool TRestartLimit::RecordDeath(TClock::time_point now)
{
    while (!FDeaths.empty() && now - FDeaths.front() >= Window)
        FDeaths.pop_front();
    FDeaths.push_back(now);
    return static_cast<int>(FDeaths.size()) < DeathsThatStop;
}
