// Reading the values of the announcement feed: integers and local dates.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/IClock.h"

// A decimal 32-bit signed integer: an optional sign and digits, nothing else.
// Nothing when the text is not one or lies outside the 32-bit range.
std::optional<std::int32_t> ReadFeedInteger(std::wstring_view text);

// A local date and time "yyyy-MM-dd hh:mm:ss" (one-digit month, day, hour,
// minute and second and a missing ":ss" are accepted). Nothing when the text
// does not read as a real date and time.
std::optional<TTimeOfDay> ReadFeedDateTime(std::wstring_view text);

// Compares two dates and times to the second (milliseconds are not looked at):
// negative, zero or positive.
int CompareToSecond(const TTimeOfDay& a, const TTimeOfDay& b);
