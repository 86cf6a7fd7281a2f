// The floating-point environment under which the browsers' script engines run:
// every floating-point exception masked, 64-bit precision, round to nearest.
// A division by zero or an invalid operation then gives an infinity or a NaN
// instead of an error.
#pragma once

#include <cstdint>

// x87 control word: all six exceptions masked (bits 0-5), 64-bit significand
// (precision control 3), round to nearest (rounding control 0), bit 12 set.
inline constexpr std::uint16_t GameX87ControlWord = 0x133F;
// MXCSR exception mask bits (invalid, denormal, divide, overflow, underflow, precision).
inline constexpr std::uint32_t MxcsrAllExceptionsMasked = 0x1F80;

// Clears pending exceptions and loads the setting into the calling thread, and
// remembers it as the program's default: threads started afterwards call
// ApplyDefaultFloatingPoint at their entry.
void SetGameFloatingPoint();

// Loads the program's default into the calling thread (the game setting once
// SetGameFloatingPoint has run, otherwise nothing changes). Every thread entry of
// ours calls it first.
void ApplyDefaultFloatingPoint();

struct TFloatingPointControl {
    std::uint16_t X87 = 0;   // x87 control word
    std::uint32_t Mxcsr = 0; // SSE control and status
};
// The calling thread's current setting (zeros where the processor has none).
TFloatingPointControl ReadFloatingPointControl();
