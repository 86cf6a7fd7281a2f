/*
 * Turns the feed's text values into numbers and local dates. ReadFeedInteger checks the sign, the
 * digits and the 32-bit range. ReadFeedDateTime moves one cursor through the date's parts with
 * ReadDigits and Expect, then checks the calendar. CompareToSecond orders two results field by
 * field.
 */
#include "announce/FeedValues.h"

#include <array>
#include <limits>

namespace {

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// Reads minDigits..maxDigits decimal digits at pos; advances pos.
std::optional<int> ReadDigits(std::wstring_view text, std::size_t& pos, std::size_t minDigits, std::size_t maxDigits)
{
    int value = 0;
    std::size_t count = 0;
    // Reading stops at the first non-digit or after maxDigits digits, so with at most four digits
    // the value cannot overflow. With limits 4..4 on "20245", only "2024" is read and pos stops
    // before the fifth digit, which the following Expect then refuses.
    while (pos < text.size() && count < maxDigits && IsDigit(text[pos])) {
        value = value * 10 + (text[pos] - L'0');
        ++pos;
        ++count;
    }
    if (count < minDigits)
        return std::nullopt;
    return value;
}

bool Expect(std::wstring_view text, std::size_t& pos, wchar_t c)
{
    if (pos >= text.size() || text[pos] != c)
        return false;
    ++pos;
    return true;
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static constexpr std::array<int, 12> Days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1..12 here; the range check in ReadFeedDateTime comes first in its
    // condition. February of 2024 gives 29 days, February of 1900 gives 28 (divisible by 100 but
    // not by 400).
    return month == 2 && IsLeapYear(year) ? 29 : Days[static_cast<std::size_t>(month - 1)];
}

} // namespace

std::optional<std::int32_t> ReadFeedInteger(std::wstring_view text)
{
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == L'-' || text[pos] == L'+')) {
        negative = text[pos] == L'-';
        ++pos;
    }
    // Empty text or a lone sign is refused.
    if (pos == text.size())
        return std::nullopt;
    // The magnitude may reach max+1 so that "-2147483648" reads; the positive side is checked only
    // once the sign is applied, so "2147483648" is refused. Checking after each digit keeps the
    // magnitude far below the 64-bit range, however long the text.
    constexpr std::int64_t Limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; pos < text.size(); ++pos) {
        if (!IsDigit(text[pos]))
            return std::nullopt;
        magnitude = magnitude * 10 + (text[pos] - L'0');
        if (magnitude > Limit)
            return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<TTimeOfDay> ReadFeedDateTime(std::wstring_view text)
{
    std::size_t pos = 0;
    TTimeOfDay t;
    const auto year = ReadDigits(text, pos, 4, 4);
    if (!year || !Expect(text, pos, L'-'))
        return std::nullopt;
    const auto month = ReadDigits(text, pos, 1, 2);
    if (!month || !Expect(text, pos, L'-'))
        return std::nullopt;
    const auto day = ReadDigits(text, pos, 1, 2);
    if (!day || !Expect(text, pos, L' '))
        return std::nullopt;
    const auto hour = ReadDigits(text, pos, 1, 2);
    if (!hour || !Expect(text, pos, L':'))
        return std::nullopt;
    const auto minute = ReadDigits(text, pos, 1, 2);
    if (!minute)
        return std::nullopt;
    // Without a seconds part the minute must end the text, because a leftover character can only
    // be the ':' that starts the seconds. "9:05" therefore reads as second 0.
    std::optional<int> second = 0;
    if (pos < text.size()) {
        if (!Expect(text, pos, L':'))
            return std::nullopt;
        second = ReadDigits(text, pos, 1, 2);
        if (!second || pos != text.size())
            return std::nullopt;
    }
    // Ranges are checked only after every part has read. "2023-2-29 10:00" is refused by
    // DaysInMonth, "2024-2-29 10:00" is accepted, and year 0000 is refused. The digits cannot be
    // negative, so hour, minute and second need no lower bound.
    if (*year < 1 || *month < 1 || *month > 12 || *day < 1 || *day > DaysInMonth(*year, *month) || *hour > 23 ||
        *minute > 59 || *second > 59)
        return std::nullopt;
    t.Year = *year;
    t.Month = *month;
    t.Day = *day;
    t.Hour = *hour;
    t.Minute = *minute;
    t.Second = *second;
    return t;
}

int CompareToSecond(const TTimeOfDay& a, const TTimeOfDay& b)
{
    // The fields go from most to least weight, so the first difference decides: 10:00:59 against
    // 10:01:00 gives -1 at the minute.
    const std::array<int, 6> left{a.Year, a.Month, a.Day, a.Hour, a.Minute, a.Second};
    const std::array<int, 6> right{b.Year, b.Month, b.Day, b.Hour, b.Minute, b.Second};
    for (std::size_t i = 0; i < left.size(); ++i)
        if (left[i] != right[i])
            return left[i] < right[i] ? -1 : 1;
    return 0;
}
