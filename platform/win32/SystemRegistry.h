// The uninstall key and the browser-emulation value in the registry.
#pragma once

#include "platform/ISystemRegistry.h"

class TWinSystemRegistry final : public ISystemRegistry {
public:
    bool RemoveUninstallEntry(const std::wstring& name) override;
    bool RemoveBrowserEmulationValue(const std::wstring& exeFileName) override;
};
