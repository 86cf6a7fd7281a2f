#include "platform/win32/browser/BrowserEmulation.h"

#include <windows.h>

#include "common/AsciiCase.h"
#include "common/uPublicUnit.h"
#include "platform/win32/Handles.h"
#include "platform/win32/ModulePath.h"

namespace {

std::wstring RunningFileName()
{
    const std::wstring path = RunningModulePath();
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

bool WriteValue(const std::wstring& name)
{
    const TRegKey key = CreateRegKey(HKEY_CURRENT_USER, BrowserEmulationKey, KEY_SET_VALUE);
    if (!key)
        return false;
    const DWORD mode = BrowserEmulationMode;
    return RegSetValueExW(key.Get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&mode), sizeof mode) ==
           ERROR_SUCCESS;
}

} // namespace

TBrowserEmulationValue::TBrowserEmulationValue()
{
    std::wstring name = RunningFileName();
    if (!name.empty() && WriteValue(name))
        FName = std::move(name);
}

TBrowserEmulationValue::~TBrowserEmulationValue()
{
    // The name written at the start: a hand-over may have renamed the running
    // file since, and the value carries the name the engine looked up.
    if (FName.empty() || AsciiSameText(FName, InstalledExeName))
        return;
    const TRegKey key = OpenRegKey(HKEY_CURRENT_USER, BrowserEmulationKey, KEY_SET_VALUE);
    if (key)
        RegDeleteValueW(key.Get(), FName.c_str());
}
