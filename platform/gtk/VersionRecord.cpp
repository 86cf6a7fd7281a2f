/*
 * Finds the version a byte image carries. Each marker is searched for in turn, the text after it
 * is parsed by ReadVersion, and the result stands only while every parsable record names the same
 * version.
 */
#include "platform/gtk/VersionRecord.h"

#include <algorithm>

namespace {

// The version right after a marker, up to its NUL.
std::optional<TFileVersion> ReadVersion(std::span<const unsigned char> rest)
{
    unsigned parts[4] = {};
    std::size_t at = 0;
    for (int n = 0; n < 4; ++n) {
        const std::size_t start = at;
        while (at < rest.size() && rest[at] >= '0' && rest[at] <= '9' && at - start < 6)
            parts[n] = parts[n] * 10 + (rest[at++] - '0');
        const std::size_t digits = at - start;
        // Rejects an empty part, a leading zero, a value over 65535, or text that ends before its
        // separator. The six-digit cap keeps parts[n] from overflowing before this check.
        if (digits == 0 || (digits > 1 && rest[start] == '0') || parts[n] > 65535 || at >= rest.size())
            return std::nullopt;
        if (rest[at++] != (n < 3 ? '.' : '\0'))
            return std::nullopt;
    }
    return TFileVersion{(parts[0] << 16) | parts[1], (parts[2] << 16) | parts[3]};
}

} // namespace

std::optional<TFileVersion> FindVersionRecord(std::span<const unsigned char> bytes)
{
    std::optional<TFileVersion> found;
    const auto marker =
        std::span(reinterpret_cast<const unsigned char*>(VersionRecordMarker.data()), VersionRecordMarker.size());
    for (auto at = bytes.begin();;) {
        at = std::search(at, bytes.end(), marker.begin(), marker.end());
        if (at == bytes.end())
            return found;
        at += static_cast<std::ptrdiff_t>(marker.size());
        // The marker on its own (as the reader's text of it) is no record.
        const auto version = ReadVersion(bytes.subspan(static_cast<std::size_t>(at - bytes.begin())));
        if (!version)
            continue;
        // Records naming different versions void the result. Repeats of one version are accepted.
        if (found && !(*found == *version))
            return std::nullopt;
        found = version;
    }
}
