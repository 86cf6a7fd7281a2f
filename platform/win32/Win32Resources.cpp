#include "platform/win32/Win32Resources.h"

#include "platform/win32/AppIcon.h"

#include <cstring>

// Set by the build (cmake/Resources.cmake) when the icon's largest image is
// that picture byte for byte.
#ifndef ZV_ICON_PICTURE
#define ZV_ICON_PICTURE ""
#endif

namespace {

std::span<const std::uint8_t> ResourceBytes(HMODULE module, const wchar_t* name, const wchar_t* type)
{
    HRSRC resource = FindResourceW(module, name, type);
    if (!resource)
        return {};
    HGLOBAL loaded = LoadResource(module, resource);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes)
        return {};
    // Resources stay mapped for the life of the module.
    return {static_cast<const std::uint8_t*>(bytes), static_cast<std::size_t>(SizeofResource(module, resource))};
}

unsigned ReadWord(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return bytes[at] | unsigned(bytes[at + 1]) << 8;
}

// The PNG image of the icon group that is 256 pixels wide. The group is a
// header of three WORDs (the image count last) and then one 14-byte entry per
// image: width and height bytes (0 for 256), colours, reserved, planes, bit
// count, byte count (DWORD) and the RT_ICON id (WORD).
std::span<const std::uint8_t> IconPicture(HMODULE module)
{
    const auto group = ResourceBytes(module, AppIconResourceName, MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */);
    constexpr std::size_t HeaderSize = 6, EntrySize = 14;
    if (group.size() < HeaderSize)
        return {};
    const std::size_t count = ReadWord(group, 4);
    for (std::size_t i = 0; i < count && HeaderSize + (i + 1) * EntrySize <= group.size(); ++i) {
        const std::size_t entry = HeaderSize + i * EntrySize;
        if (group[entry] != 0 || group[entry + 1] != 0)
            continue;
        const auto image =
            ResourceBytes(module, MAKEINTRESOURCEW(ReadWord(group, entry + 12)), MAKEINTRESOURCEW(3) /* RT_ICON */);
        static const std::uint8_t PngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        if (image.size() > sizeof PngSignature && std::memcmp(image.data(), PngSignature, sizeof PngSignature) == 0)
            return image;
    }
    return {};
}

} // namespace

TWin32Resources::TWin32Resources(HMODULE module) : FModule(module ? module : GetModuleHandleW(nullptr))
{}

std::span<const std::uint8_t> TWin32Resources::Find(const std::string& name) const
{
    if (name.empty())
        return {};
    // Resource names are ASCII.
    const std::wstring wide(name.begin(), name.end());
    const auto picture = ResourceBytes(FModule, wide.c_str(), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    if (picture.empty() && name == ZV_ICON_PICTURE)
        return IconPicture(FModule);
    return picture;
}
