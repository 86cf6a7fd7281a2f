/*
 * Pairs a right press with the open Down before it, recording each press's time and place.
 */
#include "platform/gtk/RightClicks.h"

#include <cmath>

TRightClicks::TPress TRightClicks::Press(std::uint32_t time, double x, double y, std::uint32_t maxInterval,
                                         int maxDistance)
{
    // Unsigned subtraction spans a timer wraparound: 5 − 4294967290 gives 11.
    const bool paired =
        FOpen && time - FTime <= maxInterval && std::fabs(x - FX) <= maxDistance && std::fabs(y - FY) <= maxDistance;
    FOpen = !paired;
    FTime = time;
    FX = x;
    FY = y;
    return paired ? TPress::DoubleClick : TPress::Down;
}
