// Integers and dates of the announcement feed.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "announce/FeedValues.h"

namespace {

// Each row pairs a text with the 32-bit value ReadFeedInteger must return, or nullopt where the
// text must be refused. The rows accept only ASCII decimal digits with one optional leading sign,
// and allow leading zeros. They refuse surrounding spaces, hex, exponents, fractions and a bare
// sign. Values one past either end of the signed 32-bit range are refused, not wrapped.
TEST(FeedValues, IntegersAreDecimal32BitSigned)
{
    const struct {
        const wchar_t* Text;
        // The lowest row writes its value as -2147483647 - 1 because the literal 2147483648 does
        // not fit an int, so -2147483648 would negate a wider type before conversion.
        std::optional<std::int32_t> Expected;
    } cases[] = {
        {L"0", 0},
        {L"120000", 120000},
        {L"-1", -1},
        {L"+5", 5},
        {L"007", 7},
        {L"2147483647", 2147483647},
        {L"-2147483648", -2147483647 - 1},
        {L"2147483648", std::nullopt},
        {L"-2147483649", std::nullopt},
        {L"99999999999999999999999", std::nullopt},
        {L"", std::nullopt},
        {L"-", std::nullopt},
        {L" 5", std::nullopt},
        {L"5 ", std::nullopt},
        {L"0x10", std::nullopt},
        {L"1e3", std::nullopt},
        {L"1.5", std::nullopt},
        {L"\u0665", std::nullopt}, // a digit of another script
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE takes a narrow string, so each wchar_t is copied into a char to name the
        // failing row in the test output.
        SCOPED_TRACE(std::string(c.Text, c.Text + std::wcslen(c.Text)).c_str());
        EXPECT_EQ(ReadFeedInteger(c.Text), c.Expected);
    }
}

// The rows fix the form as year-month-day, one space, then hour:minute with an optional :second
// that defaults to 0. Single-digit fields pass but a three-digit month does not. 2028-02-29 passes
// (divisible by 4), while 2026-02-29 and 2100-02-29 are refused (2100 is divisible by 100 but not
// 400). April 31 is refused, hours run 0 to 23, and minutes and seconds run 0 to 59.
TEST(FeedValues, DatesReadInTheFeedsForm)
{
    struct TExpected {
        int Year, Month, Day, Hour, Minute, Second;
    };
    const struct {
        const wchar_t* Text;
        std::optional<TExpected> Expected;
    } cases[] = {
        {L"2026-12-16 23:59:58", TExpected{2026, 12, 16, 23, 59, 58}},
        {L"2026-1-2 3:4:5", TExpected{2026, 1, 2, 3, 4, 5}},
        {L"2026-01-02 03:04", TExpected{2026, 1, 2, 3, 4, 0}},
        {L"2028-02-29 00:00:00", TExpected{2028, 2, 29, 0, 0, 0}},
        {L"2026-02-29 00:00:00", std::nullopt},
        {L"2100-02-29 00:00:00", std::nullopt},
        {L"2026-13-01 00:00:00", std::nullopt},
        {L"2026-00-01 00:00:00", std::nullopt},
        {L"2026-04-31 00:00:00", std::nullopt},
        {L"2026-01-01 24:00:00", std::nullopt},
        {L"2026-01-01 12:60:00", std::nullopt},
        {L"2026-01-01 12:00:60", std::nullopt},
        {L"2026-01-01", std::nullopt},
        {L"2026-01-01 ", std::nullopt},
        {L"2026-01-01T12:00:00", std::nullopt},
        {L"2026/01/01 12:00:00", std::nullopt},
        {L"01-01-2026 12:00:00", std::nullopt},
        {L"2026-01-01 12:00:00 ", std::nullopt},
        {L"2026-01-01  12:00:00", std::nullopt},
        {L"2026-01-01 12:00:00.5", std::nullopt},
        {L"2026-001-01 12:00:00", std::nullopt},
        {L"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Text, c.Text + std::wcslen(c.Text)).c_str());
        const auto read = ReadFeedDateTime(c.Text);
        // Presence is asserted first so that a row where only one side has a value stops before
        // the fields are dereferenced. The fields are then compared one by one because the local
        // TExpected declares no equality.
        ASSERT_EQ(read.has_value(), c.Expected.has_value());
        if (!read)
            continue;
        EXPECT_EQ(read->Year, c.Expected->Year);
        EXPECT_EQ(read->Month, c.Expected->Month);
        EXPECT_EQ(read->Day, c.Expected->Day);
        EXPECT_EQ(read->Hour, c.Expected->Hour);
        EXPECT_EQ(read->Minute, c.Expected->Minute);
        EXPECT_EQ(read->Second, c.Expected->Second);
    }
}

// Milliseconds never count, so 12:00:00.999 ties with base. Fields are ranked from the year down,
// so 2025-12-31 23:59:59 is lower despite its larger month and day, and 2026-07-01 00:00 is higher
// despite its smaller day and hour.
TEST(FeedValues, ComparisonLooksAtWholeSecondsFromTheYearDown)
{
    const TTimeOfDay base{2026, 6, 15, 12, 0, 0, 0};
    const struct {
        TTimeOfDay Other;
        int Sign;
    } cases[] = {
        {{2026, 6, 15, 12, 0, 0, 999}, 0},   {{2026, 6, 15, 12, 0, 1, 0}, 1}, {{2026, 6, 15, 11, 59, 59, 999}, -1},
        {{2025, 12, 31, 23, 59, 59, 0}, -1}, {{2026, 7, 1, 0, 0, 0, 0}, 1},   {{2026, 6, 16, 0, 0, 0, 0}, 1},
    };
    for (const auto& c : cases) {
        const int result = CompareToSecond(c.Other, base);
        // Only the sign is checked, since the magnitude of the result is not fixed: (r > 0) - (r <
        // 0) maps any positive r to 1, any negative r to -1 and zero to 0.
        EXPECT_EQ((result > 0) - (result < 0), c.Sign);
        // Swapping the arguments must flip the sign, so the comparison is antisymmetric for every
        // row, including the tie.
        EXPECT_EQ(-((result > 0) - (result < 0)),
                  (CompareToSecond(base, c.Other) > 0) - (CompareToSecond(base, c.Other) < 0));
    }
}

} // namespace
