#include "platform/gtk/IniProfile.h"

#include <unistd.h>

#include "common/TextUtf8.h"
#include "platform/gtk/IniDocument.h"
#include "platform/gtk/PosixFiles.h"

namespace {

std::wstring CutToBuffer(std::wstring value, int bufferChars)
{
    if (bufferChars <= 0)
        return {};
    if (value.size() > static_cast<std::size_t>(bufferChars - 1))
        value.resize(static_cast<std::size_t>(bufferChars - 1));
    return value;
}

} // namespace

std::wstring TIniProfile::ReadString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                                     const std::wstring& defaultValue, int bufferChars) const
{
    std::optional<std::string> content;
    {
        std::lock_guard guard(FLock);
        content = ReadWholeFile(ToUtf8(file));
    }
    if (content) {
        if (auto value = TIniDocument(*content).Find(ToUtf8(section), ToUtf8(key)))
            return CutToBuffer(FromUtf8(*value), bufferChars);
    }
    // The default loses its trailing blanks, as with the system's profile functions.
    std::wstring fallback = defaultValue;
    while (!fallback.empty() && (fallback.back() == L' ' || fallback.back() == L'\t'))
        fallback.pop_back();
    return CutToBuffer(std::move(fallback), bufferChars);
}

bool TIniProfile::WriteString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                              const std::wstring& value)
{
    std::lock_guard guard(FLock);
    const std::string path = ToUtf8(file);
    const auto content = ReadWholeFile(path);
    // A file that is there but cannot be read is not replaced by one key.
    if (!content && ::access(path.c_str(), F_OK) == 0)
        return false;
    TIniDocument document(content.value_or(std::string()));
    document.Set(ToUtf8(section), ToUtf8(key), ToUtf8(value));
    return WriteFileAtomically(path, document.Text(), 0644);
}
