// What the background and the game window share about hiding into the tray.
#pragma once

#include <cstdint>

#include "platform/ITray.h"
#include "platform/WinConst.h"

// The record of a window's tray icon: id 0, message + icon + tip, WM_TRAYICON.
inline TTrayIconRecord MakeTrayIconRecord()
{
    TTrayIconRecord record;
    record.Id = 0;
    record.Flags = WinConst::NifMessage | WinConst::NifIcon | WinConst::NifTip;
    record.CallbackMessage = WM_TRAYICON;
    record.Tip = L"单击左键或右键";
    return record;
}

// Extended style going into the tray: a tool window without a taskbar button.
inline std::uint32_t IntoTrayExStyle(std::uint32_t old)
{
    return (old | WinConst::WsExToolWindow) & ~WinConst::WsExAppWindow;
}

// Extended style coming out of the tray: an application window with its button.
inline std::uint32_t OutOfTrayExStyle(std::uint32_t old)
{
    return (old | WinConst::WsExAppWindow) & ~WinConst::WsExToolWindow;
}
