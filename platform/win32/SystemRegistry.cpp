#include "platform/win32/SystemRegistry.h"

#include <windows.h>

namespace {

constexpr const wchar_t* KUninstallKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr const wchar_t* KBrowserEmulationKey =
    L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";

// An opened registry key, closed when it goes out of scope.
class TRegKey {
public:
    // Opens an existing key; never creates it.
    TRegKey(HKEY root, const wchar_t* path, REGSAM access)
    {
        if (RegOpenKeyExW(root, path, 0, access, &FKey) != ERROR_SUCCESS)
            FKey = nullptr;
    }
    TRegKey(const TRegKey&) = delete;
    TRegKey& operator=(const TRegKey&) = delete;
    ~TRegKey()
    {
        if (FKey)
            RegCloseKey(FKey);
    }
    HKEY Get() const { return FKey; }
    explicit operator bool() const { return FKey != nullptr; }

private:
    HKEY FKey = nullptr;
};

} // namespace

bool TWinSystemRegistry::RemoveUninstallEntry(const std::wstring& name)
{
    if (name.empty())
        return false;
    TRegKey uninstall(HKEY_LOCAL_MACHINE, KUninstallKey, KEY_ALL_ACCESS);
    if (!uninstall)
        return false;
    if (!TRegKey(uninstall.Get(), name.c_str(), KEY_READ))
        return false;
    // Deletes the subkey itself along with everything below it.
    return RegDeleteTreeW(uninstall.Get(), name.c_str()) == ERROR_SUCCESS;
}

bool TWinSystemRegistry::RemoveBrowserEmulationValue(const std::wstring& exeFileName)
{
    if (exeFileName.empty())
        return false;
    TRegKey feature(HKEY_CURRENT_USER, KBrowserEmulationKey, KEY_ALL_ACCESS);
    if (!feature)
        return false;
    return RegDeleteValueW(feature.Get(), exeFileName.c_str()) == ERROR_SUCCESS;
}
