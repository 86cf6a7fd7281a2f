// Right-button presses on Linux: a second press close in time and place is a
// double click, the press after a double click starts anew.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gtk/RightClicks.h"

namespace {

using TPress = TRightClicks::TPress;

// Each case feeds its presses to a fresh TRightClicks with the limits 400 and 5, so nothing
// carries between cases; a gap of 200 and a move of (1, 2) make a double click, while a gap of 401
// or a move of 6 along X give a second Down.
TEST(RightClicks, SecondPressCloseInTimeAndPlaceIsADoubleClick)
{
    struct TEvent {
        std::uint32_t Time;
        double X;
        double Y;
        // An event with this set calls Forget instead of Press and adds nothing to the results, so
        // Expected holds one entry per right press only.
        bool OtherButton = false; // a press of another button (the left one)
    };
    // In the wrap case the times 0xFFFFFF00 and 0x10 are 0x110, that is 272, apart when counted
    // modulo 2^32, inside the 400 limit, so a double click is expected.
    const struct {
        const char* What;
        std::vector<TEvent> Presses;
        std::vector<TPress> Expected;
    } cases[] = {
        {"one press", {{1000, 10, 10}}, {TPress::Down}},
        {"double click", {{1000, 10, 10}, {1200, 11, 12}}, {TPress::Down, TPress::DoubleClick}},
        {"too slow", {{1000, 10, 10}, {1401, 10, 10}}, {TPress::Down, TPress::Down}},
        {"too far", {{1000, 10, 10}, {1100, 16, 10}}, {TPress::Down, TPress::Down}},
        {"triple: the third starts anew",
         {{1000, 10, 10}, {1100, 10, 10}, {1200, 10, 10}},
         {TPress::Down, TPress::DoubleClick, TPress::Down}},
        {"two double clicks",
         {{1000, 10, 10}, {1100, 10, 10}, {1200, 10, 10}, {1300, 10, 10}},
         {TPress::Down, TPress::DoubleClick, TPress::Down, TPress::DoubleClick}},
        {"event clock wraps", {{0xFFFFFF00u, 5, 5}, {0x00000010u, 5, 5}}, {TPress::Down, TPress::DoubleClick}},
        {"another button pressed in between: the second starts anew",
         {{1000, 10, 10}, {1100, 10, 10, true}, {1200, 10, 10}},
         {TPress::Down, TPress::Down}},
    };
    for (const auto& c : cases) {
        TRightClicks clicks;
        std::vector<TPress> got;
        for (const TEvent& e : c.Presses) {
            if (e.OtherButton)
                clicks.Forget();
            else
                got.push_back(clicks.Press(e.Time, e.X, e.Y, 400, 5));
        }
        EXPECT_EQ(got, c.Expected) << c.What;
    }
}

} // namespace
