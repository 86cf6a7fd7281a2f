// Letter case of the ASCII letters only; every other character is left as it is.
#pragma once

#include <string>
#include <string_view>

inline wchar_t AsciiUpperChar(wchar_t c)
{
    // The ASCII case distance is 32 ('a' is 97, 'A' is 65); characters outside a–z, accented
    // letters included, are left untouched.
    return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c;
}
inline wchar_t AsciiLowerChar(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c;
}

inline std::wstring AsciiUpperCase(std::wstring_view text)
{
    std::wstring out(text);
    for (auto& c : out)
        c = AsciiUpperChar(c);
    return out;
}

inline std::wstring AsciiLowerCase(std::wstring_view text)
{
    std::wstring out(text);
    for (auto& c : out)
        c = AsciiLowerChar(c);
    return out;
}

// <0, 0, >0 as text comparison after ASCII upper-casing.
inline int AsciiCompareText(std::wstring_view a, std::wstring_view b)
{
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Comparing upper-cased values puts '_' (95) after every letter, since letters become 65
        // to 90.
        const wchar_t x = AsciiUpperChar(a[i]);
        const wchar_t y = AsciiUpperChar(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When one string is a prefix of the other, the shorter sorts first, so "ab" comes before
    // "ABC".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

inline bool AsciiSameText(std::wstring_view a, std::wstring_view b)
{
    // The size check first skips the character loop for strings of different lengths.
    return a.size() == b.size() && AsciiCompareText(a, b) == 0;
}
