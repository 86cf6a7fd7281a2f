/*
 * Checks the parser for publisher key pins and the hex formatter for them. The setting text is a
 * comma-separated list of 64-hex-digit entries. Any bad entry rejects the whole text, while blank
 * text gives an empty list. KeyPinHex writes a parsed pin back as uppercase hex.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/PublisherPins.h"

namespace {

// The first half is uppercase and the second half lowercase, so parsing has to accept either case.
const std::wstring A = L"00112233445566778899AABBCCDDEEFF00112233445566778899aabbccddeeff";
const std::wstring B(64, L'b');

TEST(PublisherPins, SettingText)
{
    struct TCase {
        const char* What;
        std::wstring Text;
        std::optional<std::size_t> Count;
    };
    // A case with no expected count must be rejected. Spaces around entries and colons between
    // bytes are allowed. A trailing comma counts as an empty entry, and a 40-digit thumbprint is
    // refused.
    const TCase cases[] = {
        {"empty", L"", 0},
        {"blanks only", L"  \t", 0},
        {"one", A, 1},
        {"two, with blanks", L" " + A + L" , " + B + L" ", 2},
        {"colons between the bytes",
         L"00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:"
         L"00:11:22:33:44:55:66:77:88:99:aa:bb:cc:dd:ee:ff",
         1},
        {"one digit short", A.substr(1), std::nullopt},
        {"one digit more", A + L"0", std::nullopt},
        {"not hexadecimal", std::wstring(63, L'a') + L"g", std::nullopt},
        {"an empty entry", A + L",", std::nullopt},
        {"a good and a bad entry", A + L",xyz", std::nullopt},
        {"a SHA-1 thumbprint", std::wstring(40, L'a'), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto pins = ParsePublisherPins(c.Text);
        // ASSERT stops this test if acceptance is wrong, before the count is read from an empty
        // optional.
        ASSERT_EQ(pins.has_value(), c.Count.has_value()) << c.What;
        if (pins) {
            EXPECT_EQ(pins->size(), *c.Count) << c.What;
        }
    }
}

TEST(PublisherPins, PinsRoundTrip)
{
    const auto pins = ParsePublisherPins(A + L"," + B);
    ASSERT_TRUE(pins.has_value());
    ASSERT_EQ(pins->size(), 2u);
    // Bytes keep the order of the digits: the first pair "00" is byte 0 and "FF" is byte 15.
    EXPECT_EQ((*pins)[0][0], 0x00);
    EXPECT_EQ((*pins)[0][15], 0xFF);
    // The lowercase half of A comes back in uppercase, so formatting does not keep the input's
    // case.
    EXPECT_EQ(KeyPinHex((*pins)[0]), L"00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEFF");
    EXPECT_EQ(KeyPinHex((*pins)[1]), std::wstring(64, L'B'));
}

} // namespace
