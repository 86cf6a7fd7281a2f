/*
 * Answers screen questions in logical pixels, reading a fresh monitor layout on each call and
 * converting device coordinates through it.
 */
#include "platform/win32/Win32Screen.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/win32/Monitors.h"

TSize TWin32Screen::ScreenSize() const
{
    const TRect primary = CurrentMonitorLayout().Primary().Logical;
    return {primary.Width(), primary.Height()};
}

TRect TWin32Screen::WorkArea() const
{
    return CurrentMonitorLayout().Primary().LogicalWork;
}

std::optional<TRect> TWin32Screen::TaskbarRect() const
{
    // The record's size is that of this build's APPBARDATA (48 bytes on 64-bit
    // Windows, 36 on 32-bit); the shell checks it.
    APPBARDATA data{};
    data.cbSize = sizeof(data);
    // No taskbar position reported gives an empty result.
    if (!SHAppBarMessage(ABM_GETTASKBARPOS, &data))
        return std::nullopt;
    return CurrentMonitorLayout().ToLogical(ToGeometry(data.rc));
}

std::vector<TRect> TWin32Screen::ForegroundChainClientRects() const
{
    std::vector<TRect> rects;
    const TMonitorLayout layout = CurrentMonitorLayout();
    // Walks from the foreground window through GetParent, starting with the foreground window
    // itself. It stops at a null window, a failed GetWindowInfo or 64 entries.
    for (HWND window = GetForegroundWindow(); window && rects.size() < 64; window = GetParent(window)) {
        WINDOWINFO info{};
        info.cbSize = sizeof(info);
        if (!GetWindowInfo(window, &info))
            break;
        rects.push_back(layout.ToLogical(ToGeometry(info.rcClient)));
    }
    return rects;
}

TPoint TWin32Screen::CursorPos() const
{
    POINT cursor{};
    // If GetCursorPos fails, the cursor stays at 0, 0.
    GetCursorPos(&cursor);
    return CurrentMonitorLayout().ToLogical(TPoint{cursor.x, cursor.y});
}
