/*
 * Recognises "<name>.~<digits>.<anything>" beside a file and returns the digits as a 32-bit id:
 * "a.ini" with "a.ini.~4242.tmp" gives 4242.
 */
#include "common/TemporaryNames.h"

#include "common/AsciiCase.h"

std::optional<std::uint32_t> TemporaryOwner(std::wstring_view fileName, std::wstring_view entryName, bool ignoreCase)
{
    constexpr std::wstring_view mark = L".~";
    // The entry must hold at least one character past "<name>.~".
    if (fileName.empty() || entryName.size() <= fileName.size() + mark.size())
        return std::nullopt;
    const std::wstring_view head = entryName.substr(0, fileName.size());
    if (ignoreCase ? AsciiCompareText(head, fileName) != 0 : head != fileName)
        return std::nullopt;
    std::wstring_view rest = entryName.substr(fileName.size());
    if (rest.substr(0, mark.size()) != mark)
        return std::nullopt;
    rest.remove_prefix(mark.size());
    std::uint64_t id = 0;
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= L'0' && rest[digits] <= L'9') {
        id = id * 10 + static_cast<std::uint64_t>(rest[digits] - L'0');
        // Checked after each digit, so an id past UINT32_MAX fails before the 64-bit value could
        // overflow.
        if (id > UINT32_MAX)
            return std::nullopt;
        ++digits;
    }
    // At least one digit followed by a '.' is needed; the text after that dot may be empty.
    if (digits == 0 || digits >= rest.size() || rest[digits] != L'.')
        return std::nullopt;
    return static_cast<std::uint32_t>(id);
}
