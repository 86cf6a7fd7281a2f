// The Windows virtual-key code of an X key symbol, as the input bridge reads keys.
#pragma once

#include <cstdint>

struct TVirtualKey {
    std::uint32_t Code = 0;     // 0: no virtual key for this symbol
    bool Extended = false;      // key of the separate block (cursor keys, Delete, ...), not the keypad
};

TVirtualKey VirtualKeyFromKeyval(unsigned keyval);

// lParam of a key message: repeat count 1, the extended-key bit 24, and for a
// release the previous-state and transition bits.
std::uint32_t KeyMessageLParam(const TVirtualKey& key, bool release);
