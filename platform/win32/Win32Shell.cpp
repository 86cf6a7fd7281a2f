#include "platform/win32/Win32Shell.h"

#include <windows.h>
#include <shellapi.h>

namespace {

bool StartsWithAscii(const std::wstring& text, const wchar_t* prefix)
{
    std::size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= text.size())
            return false;
        wchar_t c = text[i];
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

} // namespace

bool IsWebAddress(const std::wstring& url)
{
    const bool http = StartsWithAscii(url, L"http://") || StartsWithAscii(url, L"https://");
    return http && url.find_first_of(L"\r\n\"") == std::wstring::npos;
}

void TWin32Shell::OpenUrl(const std::wstring& url)
{
    if (!IsWebAddress(url))
        return;
    ShellExecuteW(nullptr, nullptr, url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
