// The numbers of the queued input messages the input bridge reads (keys and
// the right button over a page), in Win32's values. The window port itself
// speaks its own words (IWindowEvents.h); its Win32 numbers are in
// platform/win32/WindowWords.h.
#pragma once
#include <cstdint>

namespace WinConst {
// Messages
inline constexpr std::uint32_t WmKeyFirst = 0x0100;
inline constexpr std::uint32_t WmKeyLast = 0x0109;
inline constexpr std::uint32_t WmMouseMove = 0x0200;
inline constexpr std::uint32_t WmRButtonDown = 0x0204;
inline constexpr std::uint32_t WmRButtonUp = 0x0205;
inline constexpr std::uint32_t WmRButtonDblClk = 0x0206;

// Virtual keys
inline constexpr std::uint32_t VkBack = 8;
inline constexpr std::uint32_t VkTab = 9;
inline constexpr std::uint32_t VkReturn = 13;
inline constexpr std::uint32_t VkLeft = 37;
inline constexpr std::uint32_t VkUp = 38;
inline constexpr std::uint32_t VkRight = 39;
inline constexpr std::uint32_t VkDown = 40;
inline constexpr std::uint32_t VkDelete = 46;
} // namespace WinConst
