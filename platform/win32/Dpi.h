// Scaling between the ports' 96-DPI logical pixels and a window's device pixels.
#pragma once

#include <windows.h>

#include "platform/Geometry.h"

inline constexpr int ZvLogicalDpi = 96;

// The DPI of the monitor the window is on (per-monitor aware process), or the
// system DPI where the system cannot tell.
int ZvDpiForWindow(HWND window);
// The DPI of the primary monitor at start. Screen-wide positions go by the
// monitor they lie on instead (Monitors.h).
int ZvSystemDpi();

// Logical to device: rounds to the nearest pixel.
inline int ZvScale(int logical, int dpi)
{
    return MulDiv(logical, dpi, ZvLogicalDpi);
}
// Device to logical: rounds down, so that a device pixel maps to the logical
// pixel it lies in and ZvUnscale(ZvScale(v)) == v.
int ZvUnscale(int device, int dpi);

TPoint ZvUnscalePoint(POINT device, int dpi);
POINT ZvScalePoint(TPoint logical, int dpi);
TRect ZvUnscaleRect(const RECT& device, int dpi);
RECT ZvScaleRect(const TRect& logical, int dpi);
