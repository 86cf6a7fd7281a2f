// The child window a browser lives in, inside its parent window. Bounds are
// 96-DPI logical pixels, scaled with the parent's DPI.
#pragma once

#include <windows.h>

#include <string>

#include "platform/Geometry.h"
#include "platform/win32/Handles.h"

// A visible child window of parent at bounds; empty when it cannot be made.
TWindowHandle NewBrowserHostWindow(HWND parent, const TRect& bounds);

// Moves the host window to bounds (in its parent) and returns its new client rectangle.
RECT PlaceBrowserHostWindow(HWND host, const TRect& bounds);

// The loading sign the host window paints while the control's window is
// hidden: the text on the pages' dark blue under a gold ring; an empty text
// takes it away. A failure face attached to the host window (see
// BrowserFailureFace.h) paints in its place while it is shown.
void ShowBrowserHostSign(HWND host, const std::wstring& text);
bool BrowserHostSignShown(HWND host);
