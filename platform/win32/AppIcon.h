// The application icon (the MAINICON resource; the system's default icon when
// the executable carries none).
#pragma once

#include <windows.h>

// The name of the icon group resource (cmake/Resources.cmake writes it).
inline constexpr const wchar_t* AppIconResourceName = L"MAINICON";

enum class TIconSize { Small, Large };

// A shared icon: the system owns it, nobody destroys it.
HICON LoadApplicationIcon(TIconSize size);
