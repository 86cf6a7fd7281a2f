// Text at the GTK boundary: GLib, GTK and WebKit speak UTF-8 and hand out
// null for "no text".
#pragma once

#include <string>

#include "common/TextUtf8.h"

inline std::wstring FromGtkText(const char* text)
{
    return text ? FromUtf8(text) : std::wstring();
}
