// A fixed file version a.b.c.d, as a program file carries it.
#pragma once

#include <cstdint>

// The most and least significant words: a.b and c.d, 16 bits each.
struct TFileVersion {
    std::uint32_t Ms = 0;
    std::uint32_t Ls = 0;
    friend bool operator==(const TFileVersion&, const TFileVersion&) = default;
};
