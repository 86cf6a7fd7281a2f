// System registrations that uninstalling removes besides the start-at-logon
// value (IAutoRunStore). The Linux desktop keeps no such entries: there both
// removals find nothing and return false.
#pragma once

#include <string>

class ISystemRegistry {
public:
    virtual ~ISystemRegistry() = default;
    // Deletes the subkey `name` with all its subkeys under the local machine's
    // ...\CurrentVersion\Uninstall key, which is opened with full access and
    // never created. True when something was deleted.
    virtual bool RemoveUninstallEntry(const std::wstring& name) = 0;
    // Deletes the current user's browser-emulation value named after an
    // executable file name (FeatureControl\FEATURE_BROWSER_EMULATION).
    virtual bool RemoveBrowserEmulationValue(const std::wstring& exeFileName) = 0;
};
