// File-name patterns with "*" (any run of characters) and "?" (one character).
#pragma once

#include <string_view>

// ignoreAsciiCase compares letters A..Z without regard to case (Windows names).
bool WildcardMatch(std::wstring_view pattern, std::wstring_view name, bool ignoreAsciiCase);
