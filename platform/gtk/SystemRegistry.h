// The Linux desktop has no uninstall key and no browser-emulation setting:
// there is nothing to remove, and both removals report that.
#pragma once

#include "platform/ISystemRegistry.h"

class TLinuxSystemRegistry final : public ISystemRegistry {
public:
    bool RemoveUninstallEntry(const std::wstring&) override { return false; }
    bool RemoveBrowserEmulationValue(const std::wstring&) override { return false; }
};
