#include "common/PublisherPins.h"

#include "common/HexDigits.h"

namespace {

bool IsSeparatorBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L':'; }

// One entry; nothing when it is not exactly 32 bytes of hexadecimal digits.
std::optional<TThumbprint> ParseOne(std::wstring_view entry)
{
    TThumbprint thumbprint {};
    std::size_t digits = 0;
    for (const wchar_t c : entry) {
        if (IsSeparatorBlank(c))
            continue;
        const int value = HexDigitValue(c);
        if (value < 0 || digits == thumbprint.size() * 2)
            return std::nullopt;
        thumbprint[digits / 2] = static_cast<std::uint8_t>((thumbprint[digits / 2] << 4) | value);
        ++digits;
    }
    if (digits != thumbprint.size() * 2)
        return std::nullopt;
    return thumbprint;
}

bool IsBlank(std::wstring_view text)
{
    for (const wchar_t c : text)
        if (c != L' ' && c != L'\t')
            return false;
    return true;
}

} // namespace

std::optional<std::vector<TThumbprint>> ParsePublisherPins(std::wstring_view text)
{
    std::vector<TThumbprint> pins;
    if (IsBlank(text))
        return pins;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(L',', start);
        const std::wstring_view entry = text.substr(start, comma == std::wstring_view::npos ? text.npos : comma - start);
        const auto pin = ParseOne(entry);
        if (!pin)
            return std::nullopt;
        pins.push_back(*pin);
        if (comma == std::wstring_view::npos)
            return pins;
        start = comma + 1;
    }
}

std::wstring ThumbprintHex(const TThumbprint& thumbprint)
{
    static constexpr wchar_t Digits[] = L"0123456789ABCDEF";
    std::wstring text;
    for (const std::uint8_t byte : thumbprint) {
        text += Digits[byte >> 4];
        text += Digits[byte & 0xF];
    }
    return text;
}
