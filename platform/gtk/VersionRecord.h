// The version record of a Linux program: an executable file carries no
// version resource, so the build embeds its version as a record in the
// program's read-only data: a fixed marker, the version a.b.c.d, a NUL. The
// running program reads its own version from it, and a verified download's
// version is found in the very bytes the signature covers.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "platform/FileVersion.h"

inline constexpr std::string_view VersionRecordMarker = "\x7fZV-FILE-VERSION:";

// The record for a version text (wide, as the build writes it): the marker,
// the text narrowed, a NUL.
template <std::size_t N>
constexpr std::array<char, VersionRecordMarker.size() + N> MakeVersionRecord(const wchar_t (&version)[N])
{
    std::array<char, VersionRecordMarker.size() + N> record{};
    std::size_t i = 0;
    for (const char c : VersionRecordMarker)
        record[i++] = c;
    for (std::size_t k = 0; k + 1 < N; ++k)
        record[i++] = static_cast<char>(version[k]);
    record[i] = '\0';
    return record;
}

// The version of the records in bytes: each marker followed by four numbers
// 0..65535 (decimal, no leading zeros) joined by dots and a NUL. Nothing when
// there is no such record, or records name different versions.
std::optional<TFileVersion> FindVersionRecord(std::span<const unsigned char> bytes);
