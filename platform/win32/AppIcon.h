// The application icon (the MAINICON resource; the system's default icon when
// the executable carries none), at the size the system asks for at a DPI.
//
// Each size is loaded on its own and owned by its caller: a shared load
// (LR_SHARED) gives back the first size loaded of a resource whatever size is
// asked for, so a caption or the tray would show the large icon shrunk.
#pragma once

#include <windows.h>

#include "platform/win32/Handles.h"

// The name of the icon group resource (cmake/Resources.cmake writes it).
inline constexpr const wchar_t* AppIconResourceName = L"MAINICON";

enum class TIconSize { Small, Large };

// The side in pixels of a small (SM_CXSMICON) or large (SM_CXICON) icon at a DPI.
int ApplicationIconPixels(TIconSize size, int dpi);

// The module's icon at that side in pixels; empty when the module has none.
TIconHandle LoadModuleIcon(HMODULE module, int pixels);

// This program's icon at the size the system asks for at the DPI; the
// system's default icon when the program carries none.
TIconHandle LoadApplicationIcon(TIconSize size, int dpi);

// The icon of the program's window classes: the large icon at the system
// DPI, shared (only this one size is ever loaded shared, so the system's
// cache holds the right one). Windows set their own per-DPI icons on top.
HICON SharedClassIcon();
