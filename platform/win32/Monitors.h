// The desk's monitors as the system reports them now (device rectangles, work
// areas, each monitor's DPI), laid out in logical pixels (MonitorLayout.h).
#pragma once

#include <windows.h>

#include "platform/win32/MonitorLayout.h"

TMonitorLayout CurrentMonitorLayout();

// The DPI of a monitor (GetDpiForMonitor, from Windows 8.1 on); the system
// DPI where the system cannot tell.
int ZvDpiForMonitor(HMONITOR monitor);

inline TRect ToGeometry(const RECT& r)
{
    return {r.left, r.top, r.right, r.bottom};
}
inline RECT ToNative(const TRect& r)
{
    return {r.Left, r.Top, r.Right, r.Bottom};
}
