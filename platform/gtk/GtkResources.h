// The pictures linked into the executable (see cmake/Resources.cmake).
#pragma once

#include "platform/IResources.h"

class TGtkResources final : public IResources {
public:
    std::span<const std::uint8_t> Find(const std::string& name) const override;
};
