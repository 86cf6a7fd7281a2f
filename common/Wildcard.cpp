/*
 * Matches a name against a "*" and "?" pattern in one pass; after a mismatch the last star takes
 * one more character and matching resumes from there.
 */
#include "common/Wildcard.h"

#include "common/AsciiCase.h"

bool WildcardMatch(std::wstring_view pattern, std::wstring_view name, bool ignoreAsciiCase)
{
    auto same = [ignoreAsciiCase](wchar_t a, wchar_t b) {
        return ignoreAsciiCase ? AsciiUpperChar(a) == AsciiUpperChar(b) : a == b;
    };
    // Greedy match with one back-tracking point: the last "*" seen.
    std::size_t p = 0, n = 0;
    std::size_t starAt = std::wstring_view::npos, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == L'*') {
            // A later star replaces the earlier back-tracking point, since the text before it is
            // already matched.
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() && (pattern[p] == L'?' || same(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starAt != std::wstring_view::npos) {
            p = starAt + 1;
            // With "a*c" and "abc", 'c' first meets 'b', so the star takes "b" and 'c' then
            // matches.
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    // Trailing stars match the empty rest, so "a*" matches "a"; an empty pattern matches only an
    // empty name.
    while (p < pattern.size() && pattern[p] == L'*')
        ++p;
    return p == pattern.size();
}
