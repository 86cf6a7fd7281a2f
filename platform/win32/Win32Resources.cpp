#include "platform/win32/Win32Resources.h"

#include <windows.h>

std::span<const std::uint8_t> TWin32Resources::Find(const std::string& name) const
{
    if (name.empty())
        return {};
    // Resource names are ASCII.
    const std::wstring wide(name.begin(), name.end());
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC resource = FindResourceW(module, wide.c_str(), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    if (!resource)
        return {};
    HGLOBAL loaded = LoadResource(module, resource);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes)
        return {};
    // Resources stay mapped for the life of the module.
    return {static_cast<const std::uint8_t*>(bytes), static_cast<std::size_t>(SizeofResource(module, resource))};
}
