#include "browser/WebAddress.h"

namespace {

bool StartsWithAsciiLower(std::wstring_view text, std::wstring_view lowerPrefix)
{
    if (text.size() < lowerPrefix.size())
        return false;
    for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
        wchar_t c = text[i];
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
        if (c != lowerPrefix[i])
            return false;
    }
    return true;
}

} // namespace

bool IsWebAddress(std::wstring_view url)
{
    const bool web = StartsWithAsciiLower(url, L"http://") || StartsWithAsciiLower(url, L"https://");
    return web && url.find_first_of(L"\r\n\"") == std::wstring_view::npos;
}
