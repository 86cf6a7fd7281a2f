#include "platform/win32/browser/BrowserEmulation.h"

#include <windows.h>

#include <string>

#include "common/AsciiCase.h"
#include "common/uPublicUnit.h"
#include "platform/win32/ModulePath.h"

namespace {

std::wstring RunningFileName()
{
    const std::wstring path = RunningModulePath();
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

} // namespace

bool WriteBrowserEmulation()
{
    std::wstring name = RunningFileName();
    if (name.empty())
        return false;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, BrowserEmulationKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    DWORD mode = BrowserEmulationMode;
    LSTATUS status = RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&mode), sizeof mode);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

void ForgetBrowserEmulationOfTemporaryName()
{
    const std::wstring name = RunningFileName();
    if (name.empty() || AsciiSameText(name, InstalledExeName))
        return;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, BrowserEmulationKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return;
    RegDeleteValueW(key, name.c_str());
    RegCloseKey(key);
}
