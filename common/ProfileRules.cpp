/*
 * Reads and writes one INI value over the file's bytes. TIniDocument finds or sets the UTF-8
 * value; the read side turns it into wide text, falls back to the trimmed default when nothing is
 * found, and cuts the result to the caller's buffer size.
 */
#include "common/ProfileRules.h"

#include "common/IniDocument.h"
#include "common/TextUtf8.h"

namespace {

std::wstring CutToBuffer(std::wstring value, int bufferChars)
{
    // A buffer of n characters keeps n - 1 of them, leaving room for a terminator: bufferChars 4
    // turns "abcdef" into "abc", and 0 or less gives empty text.
    if (bufferChars <= 0)
        return {};
    if (value.size() > static_cast<std::size_t>(bufferChars - 1))
        value.resize(static_cast<std::size_t>(bufferChars - 1));
    return value;
}

} // namespace

std::wstring ReadProfileValue(std::optional<std::string> fileBytes, const std::wstring& section,
                              const std::wstring& key, const std::wstring& defaultValue, int bufferChars)
{
    std::optional<std::string> found;
    // Without file bytes nothing is found, so the default is used.
    if (fileBytes)
        found = TIniDocument::FindIn(std::move(*fileBytes), ToUtf8(section), ToUtf8(key));
    return ProfileValueOrDefault(found, defaultValue, bufferChars);
}

std::wstring ProfileValueOrDefault(const std::optional<std::string>& found, const std::wstring& defaultValue,
                                   int bufferChars)
{
    if (found)
        return CutToBuffer(FromUtf8(*found), bufferChars);
    // The default loses its trailing blanks, as with the system's profile functions.
    std::wstring fallback = defaultValue;
    while (!fallback.empty() && (fallback.back() == L' ' || fallback.back() == L'\t'))
        fallback.pop_back();
    return CutToBuffer(std::move(fallback), bufferChars);
}

std::string WriteProfileValue(std::string fileBytes, const std::wstring& section, const std::wstring& key,
                              const std::wstring& value)
{
    TIniDocument document(std::move(fileBytes));
    document.Set(ToUtf8(section), ToUtf8(key), ToUtf8(value));
    return document.Text();
}
