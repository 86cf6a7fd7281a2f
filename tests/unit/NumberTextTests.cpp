// Numbers written without the C library's formatted output: the same text as
// the library's own formatting, checked against it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "common/DecimalText.h"
#include "common/StartupTrace.h"

namespace {

TEST(DecimalText, WritesWhatToWstringWrites)
{
    for (const long long value : {0LL, 7LL, 10LL, 99LL, 100LL, 65535LL, 1234567890LL, -1LL, -10LL, -987654321LL,
                                  std::numeric_limits<long long>::min(), std::numeric_limits<long long>::max()})
        EXPECT_EQ(DecimalText(value), std::to_wstring(value)) << value;
    EXPECT_EQ(DecimalText(std::numeric_limits<std::uint64_t>::max()), L"18446744073709551615");
    EXPECT_EQ(DecimalText(std::numeric_limits<std::int32_t>::min()), L"-2147483648");
    EXPECT_EQ(DecimalText(std::uint16_t{59}), L"59");
    EXPECT_EQ(DecimalText(std::int8_t{-128}), L"-128");
}

TEST(StartupTrace, LineMatchesTheFormattedSecondsOfTheCLibrary)
{
    using std::chrono::nanoseconds;
    // Elapsed times in nanoseconds: zero, rounding down and up to the
    // thousandth, carrying into the whole seconds, and wider than 8 columns.
    for (const long long elapsed : {0LL, 1LL, 499'999LL, 500'001LL, 41'700'000LL, 999'400'000LL, 999'600'000LL,
                                    1'000'000'000LL, 12'345'678'901LL, 987'654'321'000LL, 123'456'789'012'345LL}) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "[startup] %8.3f s  %s\n", elapsed / 1e9, "login page loaded");
        EXPECT_EQ(StartupTraceLine(nanoseconds(elapsed), "login page loaded"), expected) << elapsed;
    }
}

} // namespace
