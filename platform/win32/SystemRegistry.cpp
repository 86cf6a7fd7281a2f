/*
 * Removes the program's entries from the registry: its uninstall subkey under the machine's
 * Uninstall key, together with everything below it, and its value under the current user's
 * browser-emulation feature key. Each method answers false for an empty name, for a key that
 * cannot be opened, or when the delete fails.
 */
#include "platform/win32/SystemRegistry.h"

#include <windows.h>

#include "platform/win32/Handles.h"

namespace {

constexpr const wchar_t* KUninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr const wchar_t* KBrowserEmulationKey =
    L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";

} // namespace

bool TWinSystemRegistry::RemoveUninstallEntry(const std::wstring& name)
{
    if (name.empty())
        return false;
    const TRegKey uninstall = OpenRegKey(HKEY_LOCAL_MACHINE, KUninstallKey, KEY_ALL_ACCESS);
    if (!uninstall)
        return false;
    // An entry that does not exist answers false here.
    if (!OpenRegKey(uninstall.Get(), name.c_str(), KEY_READ))
        return false;
    // Deletes the subkey itself along with everything below it.
    return RegDeleteTreeW(uninstall.Get(), name.c_str()) == ERROR_SUCCESS;
}

bool TWinSystemRegistry::RemoveBrowserEmulationValue(const std::wstring& exeFileName)
{
    if (exeFileName.empty())
        return false;
    const TRegKey feature = OpenRegKey(HKEY_CURRENT_USER, KBrowserEmulationKey, KEY_ALL_ACCESS);
    if (!feature)
        return false;
    return RegDeleteValueW(feature.Get(), exeFileName.c_str()) == ERROR_SUCCESS;
}
