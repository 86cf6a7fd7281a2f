#include "platform/win32/Win32Screen.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/win32/Dpi.h"

TSize TWin32Screen::ScreenSize() const
{
    const int dpi = ZvSystemDpi();
    return {ZvUnscale(GetSystemMetrics(SM_CXSCREEN), dpi), ZvUnscale(GetSystemMetrics(SM_CYSCREEN), dpi)};
}

TRect TWin32Screen::WorkArea() const
{
    RECT area{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0))
        area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return ZvUnscaleRect(area, ZvSystemDpi());
}

std::optional<TRect> TWin32Screen::TaskbarRect() const
{
    // The record's size is that of this build's APPBARDATA (48 bytes on 64-bit
    // Windows, 36 on 32-bit); the shell checks it.
    APPBARDATA data{};
    data.cbSize = sizeof(data);
    if (!SHAppBarMessage(ABM_GETTASKBARPOS, &data))
        return std::nullopt;
    return ZvUnscaleRect(data.rc, ZvSystemDpi());
}

std::vector<TRect> TWin32Screen::ForegroundChainClientRects() const
{
    std::vector<TRect> rects;
    const int dpi = ZvSystemDpi();
    for (HWND window = GetForegroundWindow(); window && rects.size() < 64; window = GetParent(window)) {
        WINDOWINFO info{};
        info.cbSize = sizeof(info);
        if (!GetWindowInfo(window, &info))
            break;
        rects.push_back(ZvUnscaleRect(info.rcClient, dpi));
    }
    return rects;
}

TPoint TWin32Screen::CursorPos() const
{
    POINT cursor{};
    GetCursorPos(&cursor);
    return ZvUnscalePoint(cursor, ZvSystemDpi());
}
