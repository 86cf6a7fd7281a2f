// What the background and the game window share about hiding into the tray.
#pragma once

#include <cstdint>

#include "platform/ITray.h"
#include "platform/IWindowEvents.h"

// The record of a window's tray icon: id 0 with its tip.
inline TTrayIconRecord MakeTrayIconRecord()
{
    TTrayIconRecord record;
    record.Id = 0;
    record.Tip = L"单击左键或右键";
    return record;
}

// Going into the tray: a tool window without a taskbar button.
inline TWindowTraits IntoTrayTraits(TWindowTraits traits)
{
    traits.ToolWindow = true;
    traits.TaskbarButton = false;
    return traits;
}

// Coming out of the tray: an application window with its button.
inline TWindowTraits OutOfTrayTraits(TWindowTraits traits)
{
    traits.TaskbarButton = true;
    traits.ToolWindow = false;
    return traits;
}
