/*
 * Passes an address to ShellExecuteW only after IsWebAddress accepts it, and reports whether the
 * shell returned success.
 */
#include "platform/win32/Win32Shell.h"

#include <windows.h>
#include <shellapi.h>

bool TWin32Shell::OpenUrl(const std::wstring& url)
{
    if (!IsWebAddress(url))
        return false;
    // ShellExecute reports success with a value above 32.
    const auto result =
        reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, nullptr, url.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32;
}
