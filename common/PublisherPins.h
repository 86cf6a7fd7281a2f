// The publisher pins of updates: 32-byte values naming the signing keys an
// update may be signed with, several at once (the current key and the next
// one, ahead of a key change). Windows: the SHA-256 of the signing
// certificate's SubjectPublicKeyInfo (DER), so that a renewed certificate with
// the same key still passes (build setting ZV_UPDATE_PUBLISHER). Linux: the
// Ed25519 public keys themselves (ZV_UPDATE_PUBLIC_KEY).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using TKeyPin = std::array<std::uint8_t, 32>;

// Pins separated by commas, each 64 hexadecimal digits in any case;
// blanks and colons between the digits are allowed ("AB:CD:..." as tools
// print them). Blank text gives an empty list; any malformed entry gives
// nothing, so that a mistyped pin never widens what is accepted.
std::optional<std::vector<TKeyPin>> ParsePublisherPins(std::wstring_view text);

// 64 upper-case hexadecimal digits.
std::wstring KeyPinHex(const TKeyPin& pin);
