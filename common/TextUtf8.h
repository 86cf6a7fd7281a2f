// Conversion between the logic's wide strings and UTF-8 at the platform boundary.
// wchar_t holds UTF-16 code units on Windows and UTF-32 code points on Linux.
// Malformed input (bad bytes, lone surrogates, values past U+10FFFF) becomes
// U+FFFD; the conversions never fail.
#pragma once

#include <string>
#include <string_view>

std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view text);

// UTF-16 code units to and from UTF-8, with the same rules for malformed input.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);
