// Window-system values that the windows' behaviour is defined in. They keep the
// Win32 numbers; the Win32 backend passes them through, the GTK backend maps
// them to its own means (taskbar hint, keep-above, ...).
#pragma once
#include <cstdint>

namespace WinConst {
// Messages
inline constexpr std::uint32_t WmMove = 0x0003;
inline constexpr std::uint32_t WmShowWindow = 0x0018;
inline constexpr std::uint32_t WmGetMinMaxInfo = 0x0024;
inline constexpr std::uint32_t WmNcHitTest = 0x0084;
inline constexpr std::uint32_t WmKeyFirst = 0x0100;
inline constexpr std::uint32_t WmKeyLast = 0x0109;
inline constexpr std::uint32_t WmSysCommand = 0x0112;
inline constexpr std::uint32_t WmTimer = 0x0113;
inline constexpr std::uint32_t WmMouseMove = 0x0200;
inline constexpr std::uint32_t WmLButtonDown = 0x0201;
inline constexpr std::uint32_t WmRButtonDown = 0x0204;
inline constexpr std::uint32_t WmRButtonUp = 0x0205;
inline constexpr std::uint32_t WmRButtonDblClk = 0x0206;
inline constexpr std::uint32_t WmUser = 0x0400;

// System commands
inline constexpr std::uint32_t ScSize = 0xF000;
inline constexpr std::uint32_t ScMove = 0xF010;
inline constexpr std::uint32_t ScMinimize = 0xF020;
inline constexpr std::uint32_t ScMaximize = 0xF030;
inline constexpr std::uint32_t ScClose = 0xF060;
inline constexpr std::uint32_t ScRestore = 0xF120;

// Window styles (GWL_STYLE)
inline constexpr std::uint32_t WsMaximizeBox = 0x00010000;
inline constexpr std::uint32_t WsMinimizeBox = 0x00020000;
inline constexpr std::uint32_t WsSysMenu = 0x00080000;

// Extended window styles (GWL_EXSTYLE)
inline constexpr std::uint32_t WsExTopmost = 0x00000008;
inline constexpr std::uint32_t WsExToolWindow = 0x00000080;
inline constexpr std::uint32_t WsExAppWindow = 0x00040000;
inline constexpr std::uint32_t WsExLayered = 0x00080000;

// Hit-test results
inline constexpr int HtClient = 1;
inline constexpr int HtRight = 11;
inline constexpr int HtBottom = 15;
inline constexpr int HtBottomRight = 17;

// Edges named by the low bits of SC_SIZE (WMSZ_*)
inline constexpr std::uint32_t WmszRight = 2;
inline constexpr std::uint32_t WmszBottom = 6;

// Tray-icon record flags (NIF_*)
inline constexpr std::uint32_t NifMessage = 0x1;
inline constexpr std::uint32_t NifIcon = 0x2;
inline constexpr std::uint32_t NifTip = 0x4;

// Virtual keys
inline constexpr std::uint32_t VkBack = 8;
inline constexpr std::uint32_t VkTab = 9;
inline constexpr std::uint32_t VkReturn = 13;
inline constexpr std::uint32_t VkControl = 17;
inline constexpr std::uint32_t VkLeft = 37;
inline constexpr std::uint32_t VkUp = 38;
inline constexpr std::uint32_t VkRight = 39;
inline constexpr std::uint32_t VkDown = 40;
inline constexpr std::uint32_t VkDelete = 46;

// Tray-icon callback mouse messages
inline constexpr std::uint32_t TrayLeftDown = WmLButtonDown; // 513
inline constexpr std::uint32_t TrayRightDown = WmRButtonDown; // 516
} // namespace WinConst

// The system's own messages and commands.
inline constexpr std::uint32_t SC_TOTRAY = 0;                    // WM_SYSCOMMAND wParam: hide into the tray
inline constexpr std::uint32_t WM_TRAYICON = WinConst::WmUser + 206; // 1230: tray-icon callback
inline constexpr std::uint32_t WM_RELOADGAME = WinConst::WmUser + 1; // 1025: reload the game frame
