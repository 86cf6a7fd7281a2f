// The publisher pins of Windows updates: SHA-256 thumbprints of the signing
// certificates an update may carry, as the build setting ZV_UPDATE_PUBLISHER
// writes them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using TThumbprint = std::array<std::uint8_t, 32>;

// Thumbprints separated by commas, each 64 hexadecimal digits in any case;
// blanks and colons between the digits are allowed ("AB:CD:..." as tools
// print them). Blank text gives an empty list; any malformed entry gives
// nothing, so that a mistyped pin never widens what is accepted.
std::optional<std::vector<TThumbprint>> ParsePublisherPins(std::wstring_view text);

// 64 upper-case hexadecimal digits.
std::wstring ThumbprintHex(const TThumbprint& thumbprint);
