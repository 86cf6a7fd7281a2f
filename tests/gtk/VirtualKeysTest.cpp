// Key symbols of the X keyboard to the virtual keys the input bridge filters on.
#include <gtest/gtest.h>

#include "platform/gtk/VirtualKeys.h"

namespace {

TEST(VirtualKeys, SeparateBlockKeysAreExtendedAndTheirKeypadTwinsAreNot)
{
    struct TCase {
        unsigned Keyval;
        std::uint32_t Code;
        bool Extended;
    };
    const TCase cases[] = {
        {0xff08, 8, false},    // BackSpace
        {0xff09, 9, false},    // Tab
        {0xfe20, 9, false},    // ISO_Left_Tab (Shift+Tab)
        {0xff0d, 13, false},   // Return
        {0xff51, 37, true},    // Left
        {0xff52, 38, true},    // Up
        {0xff53, 39, true},    // Right
        {0xff54, 40, true},    // Down
        {0xffff, 46, true},    // Delete
        {0xff96, 37, false},   // KP_Left (Num Lock off)
        {0xff99, 40, false},   // KP_Down
        {0xff9f, 46, false},   // KP_Delete
        {0x0061, 'A', false},  // a
        {0x004e, 'N', false},  // N
        {0x0037, '7', false},
        {0xffe3, 17, false},   // Control_L
        {0xffbe, 0x70, false}, // F1
        {0x1008ff13, 0, false} // a media key: none
    };
    for (const TCase& c : cases) {
        const TVirtualKey key = VirtualKeyFromKeyval(c.Keyval);
        EXPECT_EQ(key.Code, c.Code) << std::hex << c.Keyval;
        EXPECT_EQ(key.Extended, c.Extended) << std::hex << c.Keyval;
        EXPECT_EQ((KeyMessageLParam(key, false) >> 24) & 1u, c.Extended ? 1u : 0u);
    }
    EXPECT_EQ(KeyMessageLParam({37, true}, true), 0xC1000001u) << "release: transition and previous-state bits";
}

} // namespace
