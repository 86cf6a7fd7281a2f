// Tells a right-button press that starts a click from the second press of a
// double click (a second press close in time and place; the press after a
// double click starts anew), which the browser reports as a DoubleClick
// (IBrowser.h). GTK reports the second press as an ordinary press first, so
// the launcher keeps its own count.
#pragma once

#include <cstdint>

class TRightClicks {
public:
    enum class TPress { Down, DoubleClick };

    // time: the event's time in milliseconds; x, y: its position; the limits
    // are the desktop's double-click time and distance.
    TPress Press(std::uint32_t time, double x, double y, std::uint32_t maxInterval, int maxDistance);
    // A press of another button: the next right press starts anew, as the
    // desktop counts double clicks.
    void Forget() { FOpen = false; }

private:
    bool FOpen = false; // the last press was a Down that a second press can pair with
    std::uint32_t FTime = 0;
    double FX = 0;
    double FY = 0;
};
