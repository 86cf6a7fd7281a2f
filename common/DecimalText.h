// Whole numbers as decimal text. std::to_wstring goes through swprintf, and
// on Windows that brings the C runtime's whole formatted-output engine into
// the executable; whole numbers need none of it.
#pragma once

#include <charconv>
#include <concepts>
#include <iterator>
#include <string>

template <std::integral T>
requires(!std::same_as<T, bool>) std::wstring DecimalText(T value)
{
    char digits[24]; // a sign and the 20 digits of the largest 64-bit value
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    return std::wstring(digits, end);
}
