// The fixed file version in a program image's version resource, read from
// the image's bytes (the file as it lies on disk), so that it comes from the
// very bytes a signature check covered and not from a second opening of the
// file by name.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/FileVersion.h"

// dwFileVersionMS / dwFileVersionLS of the VS_FIXEDFILEINFO of the image's
// one version resource; nothing when the image is no PE image, has no
// version resource, more than one, or a malformed one.
std::optional<TFileVersion> PeFileVersion(std::span<const std::uint8_t> image);
