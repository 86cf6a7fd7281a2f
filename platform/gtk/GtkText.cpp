/*
 * Converts between wide strings and UTF-8 at the GLib boundary. It relies on wchar_t being 32
 * bits, so the buffer of a wide string can be passed to GLib as UCS-4. Utf8ToWide returns an empty
 * string for null input, and WideToUtf8 returns one when GLib refuses the conversion.
 */
#include "platform/gtk/GtkText.h"

#include "platform/gtk/GObjectOwner.h"

static_assert(sizeof(wchar_t) == sizeof(gunichar), "wide strings hold UTF-32 on this platform");

std::string WideToUtf8(const std::wstring& text)
{
    TGCharPtr utf8(g_ucs4_to_utf8(reinterpret_cast<const gunichar*>(text.data()),
                                  static_cast<glong>(text.size()), nullptr, nullptr, nullptr));
    // g_ucs4_to_utf8 returns null on a value outside Unicode, which turns the whole result into an
    // empty string.
    return utf8 ? std::string(utf8.get()) : std::string();
}

std::wstring Utf8ToWide(const char* text)
{
    if (!text) return {};
    glong count = 0;
    // Invalid sequences are replaced rather than dropping the whole text.
    TGCharPtr valid(g_utf8_make_valid(text, -1));
    // The fast converter is safe to use here only because the text was made valid on the line
    // above.
    std::unique_ptr<gunichar, TGFreeDeleter> ucs4(g_utf8_to_ucs4_fast(valid.get(), -1, &count));
    return std::wstring(reinterpret_cast<const wchar_t*>(ucs4.get()), static_cast<std::size_t>(count));
}
