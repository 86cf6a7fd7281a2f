#include "platform/gtk/GtkResources.h"

// Generated with the picture table.
std::span<const std::uint8_t> FindEmbeddedResource(const char* name);

std::span<const std::uint8_t> TGtkResources::Find(const std::string& name) const
{
    return FindEmbeddedResource(name.c_str());
}
