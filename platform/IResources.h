// Pictures built into the executable, by resource name.
#pragma once

#include <cstdint>
#include <span>
#include <string>

class IResources {
public:
    virtual ~IResources() = default;
    // The bytes of the named picture; empty when there is none.
    virtual std::span<const std::uint8_t> Find(const std::string& name) const = 0;
};
