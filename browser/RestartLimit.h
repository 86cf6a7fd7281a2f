// How often a page whose engine process died is loaded again: the first two
// deaths within a minute reload it, the third stops that (the page would
// only die again) and the view shows the failure page instead.
#pragma once

#include <chrono>
#include <deque>

class TRestartLimit {
public:
    using TClock = std::chrono::steady_clock;
    static constexpr int DeathsThatStop = 3;
    static constexpr std::chrono::seconds Window{60};

    // Notes a death at now; true when the page may be loaded again.
    bool RecordDeath(TClock::time_point now);

private:
    std::deque<TClock::time_point> FDeaths;
};
