// Pictures carried as RT_RCDATA resources of the executable.
#pragma once

#include "platform/IResources.h"

class TWin32Resources final : public IResources {
public:
    std::span<const std::uint8_t> Find(const std::string& name) const override;
};
