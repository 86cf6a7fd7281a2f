/*
 * Parses comma-separated key pins into 32-byte arrays and prints a pin back as hexadecimal. A
 * single bad entry rejects the whole list.
 */
#include "common/PublisherPins.h"

#include "common/HexDigits.h"

namespace {

bool IsSeparatorBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L':';
}

// One entry; nothing when it is not exactly 32 bytes of hexadecimal digits.
std::optional<TKeyPin> ParseOne(std::wstring_view entry)
{
    TKeyPin pin{};
    std::size_t digits = 0;
    for (const wchar_t c : entry) {
        if (IsSeparatorBlank(c))
            continue;
        const int value = HexDigitValue(c);
        // The 65th digit fails at once, so the byte index never passes the 32 bytes.
        if (value < 0 || digits == pin.size() * 2)
            return std::nullopt;
        // Each digit shifts the byte's earlier nibble up: "AB" gives 0xA, then (0xA << 4) | 0xB =
        // 0xAB.
        pin[digits / 2] = static_cast<std::uint8_t>((pin[digits / 2] << 4) | value);
        ++digits;
    }
    // Fewer than 64 digits fails, and so does an empty entry left by a trailing or doubled comma.
    if (digits != pin.size() * 2)
        return std::nullopt;
    return pin;
}

bool IsBlank(std::wstring_view text)
{
    for (const wchar_t c : text)
        if (c != L' ' && c != L'\t')
            return false;
    return true;
}

} // namespace

std::optional<std::vector<TKeyPin>> ParsePublisherPins(std::wstring_view text)
{
    std::vector<TKeyPin> pins;
    // Blank text is an empty list, not a failure.
    if (IsBlank(text))
        return pins;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(L',', start);
        const std::wstring_view entry =
            text.substr(start, comma == std::wstring_view::npos ? text.npos : comma - start);
        const auto pin = ParseOne(entry);
        if (!pin)
            return std::nullopt;
        pins.push_back(*pin);
        if (comma == std::wstring_view::npos)
            return pins;
        start = comma + 1;
    }
}

std::wstring KeyPinHex(const TKeyPin& pin)
{
    static constexpr wchar_t Digits[] = L"0123456789ABCDEF";
    std::wstring text;
    for (const std::uint8_t byte : pin) {
        // High nibble first, so each byte prints as two digits in order.
        text += Digits[byte >> 4];
        text += Digits[byte & 0xF];
    }
    return text;
}
