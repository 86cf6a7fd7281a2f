/*
 * Translates GDK key symbols into Windows virtual-key codes with an extended flag, then builds a
 * key message's lParam from that pair. VirtualKeyFromKeyval is a pure lookup: letters, digits,
 * function keys and keypad digits map by range arithmetic, and the rest through a switch.
 * KeyMessageLParam takes the TVirtualKey it returns, together with whether the key is released,
 * and sets the matching bits.
 */
#include "platform/gtk/VirtualKeys.h"

#include <gdk/gdkkeysyms.h>

TVirtualKey VirtualKeyFromKeyval(unsigned keyval)
{
    // Lower- and upper-case letters share the capital's code, so GDK_KEY_a gives 'A' (0x41).
    // Capitals and digits already equal their codes.
    if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return {keyval - GDK_KEY_a + 'A', false};
    if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) return {keyval, false};
    if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return {keyval, false};
    // Function keys count up from 0x70, so F5 gives 0x74. Keypad digits count up from 0x60, so
    // KP_7 gives 0x67.
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F24) return {keyval - GDK_KEY_F1 + 0x70, false};
    if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9) return {keyval - GDK_KEY_KP_0 + 0x60, false};
    switch (keyval) {
    case GDK_KEY_BackSpace: return {0x08, false};
    case GDK_KEY_Tab:
    // Shift+Tab arrives as ISO_Left_Tab, and both give 0x09.
    case GDK_KEY_ISO_Left_Tab: return {0x09, false};
    case GDK_KEY_Return: return {0x0D, false};
    case GDK_KEY_KP_Enter: return {0x0D, true};
    case GDK_KEY_Shift_L:
    // Left and right Shift are indistinguishable here, while right Control and right Alt set the
    // extended flag.
    case GDK_KEY_Shift_R: return {0x10, false};
    case GDK_KEY_Control_L: return {0x11, false};
    case GDK_KEY_Control_R: return {0x11, true};
    case GDK_KEY_Alt_L: return {0x12, false};
    case GDK_KEY_Alt_R: return {0x12, true};
    case GDK_KEY_Pause: return {0x13, false};
    case GDK_KEY_Caps_Lock: return {0x14, false};
    case GDK_KEY_Escape: return {0x1B, false};
    case GDK_KEY_space: return {0x20, false};
    // The separate block: extended.
    case GDK_KEY_Page_Up: return {0x21, true};
    case GDK_KEY_Page_Down: return {0x22, true};
    case GDK_KEY_End: return {0x23, true};
    case GDK_KEY_Home: return {0x24, true};
    case GDK_KEY_Left: return {0x25, true};
    case GDK_KEY_Up: return {0x26, true};
    case GDK_KEY_Right: return {0x27, true};
    case GDK_KEY_Down: return {0x28, true};
    case GDK_KEY_Insert: return {0x2D, true};
    case GDK_KEY_Delete: return {0x2E, true};
    // The same keys on the keypad with Num Lock off: not extended.
    case GDK_KEY_KP_Page_Up: return {0x21, false};
    case GDK_KEY_KP_Page_Down: return {0x22, false};
    case GDK_KEY_KP_End: return {0x23, false};
    case GDK_KEY_KP_Home: return {0x24, false};
    case GDK_KEY_KP_Left: return {0x25, false};
    case GDK_KEY_KP_Up: return {0x26, false};
    case GDK_KEY_KP_Right: return {0x27, false};
    case GDK_KEY_KP_Down: return {0x28, false};
    case GDK_KEY_KP_Insert: return {0x2D, false};
    case GDK_KEY_KP_Delete: return {0x2E, false};
    case GDK_KEY_KP_Begin: return {0x0C, false};
    case GDK_KEY_KP_Multiply: return {0x6A, false};
    case GDK_KEY_KP_Add: return {0x6B, false};
    case GDK_KEY_KP_Subtract: return {0x6D, false};
    case GDK_KEY_KP_Decimal: return {0x6E, false};
    // Keypad Divide and keypad Enter are the only keypad symbols marked extended.
    case GDK_KEY_KP_Divide: return {0x6F, true};
    case GDK_KEY_Num_Lock: return {0x90, true};
    case GDK_KEY_Scroll_Lock: return {0x91, false};
    case GDK_KEY_Super_L: return {0x5B, true};
    case GDK_KEY_Super_R: return {0x5C, true};
    case GDK_KEY_Menu: return {0x5D, true};
    // A shifted symbol shares its unshifted partner's code, so ';' and ':' both give 0xBA.
    case GDK_KEY_semicolon:
    case GDK_KEY_colon: return {0xBA, false};
    case GDK_KEY_equal:
    case GDK_KEY_plus: return {0xBB, false};
    case GDK_KEY_comma:
    case GDK_KEY_less: return {0xBC, false};
    case GDK_KEY_minus:
    case GDK_KEY_underscore: return {0xBD, false};
    case GDK_KEY_period:
    case GDK_KEY_greater: return {0xBE, false};
    case GDK_KEY_slash:
    case GDK_KEY_question: return {0xBF, false};
    case GDK_KEY_grave:
    case GDK_KEY_asciitilde: return {0xC0, false};
    case GDK_KEY_bracketleft:
    case GDK_KEY_braceleft: return {0xDB, false};
    case GDK_KEY_backslash:
    case GDK_KEY_bar: return {0xDC, false};
    case GDK_KEY_bracketright:
    case GDK_KEY_braceright: return {0xDD, false};
    case GDK_KEY_apostrophe:
    case GDK_KEY_quotedbl: return {0xDE, false};
    // Any other symbol, such as a media key or a non-Latin letter, gives Code 0 with Extended
    // false.
    default: return {};
    }
}

// Starts from a repeat count of 1. A pressed extended key gives 0x01000001, its release gives
// 0xC1000001, and a plain release gives 0xC0000001.
std::uint32_t KeyMessageLParam(const TVirtualKey& key, bool release)
{
    std::uint32_t lParam = 1;
    if (key.Extended)
        lParam |= 1u << 24;
    if (release)
        lParam |= (1u << 30) | (1u << 31);
    return lParam;
}
