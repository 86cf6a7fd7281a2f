// The child window a browser lives in, inside its parent window. Bounds are
// 96-DPI logical pixels, scaled with the parent's DPI.
#pragma once

#include <windows.h>

#include "platform/Geometry.h"
#include "platform/win32/Handles.h"

// A visible child window of parent at bounds; empty when it cannot be made.
TWindowHandle NewBrowserHostWindow(HWND parent, const TRect& bounds);

// Moves the host window to bounds (in its parent) and returns its new client rectangle.
RECT PlaceBrowserHostWindow(HWND host, const TRect& bounds);
