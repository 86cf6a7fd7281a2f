// Pictures carried as resources of the executable: RT_RCDATA resources of
// their names, and the picture the application icon already holds (its
// 256-pixel PNG image), which the build does not carry twice.
#pragma once

#include "platform/IResources.h"

#include <windows.h>

class TWin32Resources final : public IResources {
public:
    // module: the image whose resources are read; the running program when null.
    explicit TWin32Resources(HMODULE module = nullptr);
    std::span<const std::uint8_t> Find(const std::string& name) const override;

private:
    HMODULE FModule;
};
