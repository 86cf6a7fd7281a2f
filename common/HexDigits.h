// The value of one hexadecimal digit, for the readers of thumbprints and of
// percent-escapes.
#pragma once

// 0 to 15 for a digit in either case; -1 for anything else.
constexpr int HexDigitValue(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}
