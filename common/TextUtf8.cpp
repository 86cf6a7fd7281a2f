/*
 * Converts between wide text, UTF-16 and UTF-8 one code point at a time. The readers join
 * surrogate pairs into code points; AppendUtf8 writes each one as one to four bytes, and
 * AppendWide writes it as one unit or, with a 2-byte wchar_t, a surrogate pair. Utf8ToUtf16 goes
 * through FromUtf8, so both decoders treat malformed bytes the same way.
 */
#include "common/TextUtf8.h"

#include <cstdint>

namespace {

constexpr char32_t Replacement = 0xFFFD;

bool IsSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

void AppendUtf8(std::string& out, char32_t c)
{
    // Lone surrogates and values past U+10FFFF cannot be encoded, so they become U+FFFD here,
    // whichever reader passed them.
    if (c > 0x10FFFF || IsSurrogate(c))
        c = Replacement;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // U+20AC gives 0xE2, 0x82, 0xAC: the top four bits go in the lead byte, then two groups of
        // six.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void AppendWide(std::wstring& out, char32_t c)
{
    if constexpr (sizeof(wchar_t) == 2) {
        // U+1F600 becomes 0x1F600 - 0x10000 = 0xF600, split into 0xD800 + 0x3D and 0xDC00 + 0x200.
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<wchar_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + (c & 0x3FF)));
            return;
        }
    }
    out.push_back(static_cast<wchar_t>(c));
}

} // namespace

std::string ToUtf8(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Going through the unsigned type keeps a signed 4-byte wchar_t from sign-extending; such
        // values land past U+10FFFF and are replaced.
        char32_t c = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(text[i]));
        if constexpr (sizeof(wchar_t) == 2) {
            // A high surrogate takes the next unit only when that unit is a low one; otherwise the
            // high unit goes to AppendUtf8 alone and becomes U+FFFD.
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
                const char32_t low = static_cast<char16_t>(text[i + 1]);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::wstring FromUtf8(std::string_view text)
{
    std::wstring out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        int extra = 0;
        char32_t c = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            out.push_back(static_cast<wchar_t>(lead));
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            c = lead & 0x1F;
            minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            c = lead & 0x0F;
            minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            c = lead & 0x07;
            minimum = 0x10000;
        } else {
            AppendWide(out, Replacement);
            ++i;
            continue;
        }
        // Take the continuation bytes that are there; a sequence cut short or
        // broken by a non-continuation byte yields one replacement and
        // decoding resumes at the offending byte.
        std::size_t j = i + 1;
        int taken = 0;
        while (taken < extra && j < text.size() && (static_cast<std::uint8_t>(text[j]) & 0xC0) == 0x80) {
            c = (c << 6) | (static_cast<std::uint8_t>(text[j]) & 0x3F);
            ++j;
            ++taken;
        }
        // The minimum rejects overlong forms: E0 80 80 decodes to 0, below 0x800. F4 90 80 80
        // gives 0x110000 and is replaced too, with all four bytes consumed.
        if (taken < extra || c < minimum || c > 0x10FFFF || IsSurrogate(c))
            AppendWide(out, Replacement);
        else
            AppendWide(out, c);
        // For E2 82 41, j stops at 0x41, so one U+FFFD is written and 'A' is decoded next.
        i = j;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        AppendUtf8(out, c);
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    // With a 2-byte wchar_t, FromUtf8 already yields surrogate pairs, all below 0x10000, so they
    // pass through unchanged; with a 4-byte wchar_t, code points above 0xFFFF are split here.
    for (const wchar_t unit : FromUtf8(text)) {
        const auto c = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(unit));
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}
