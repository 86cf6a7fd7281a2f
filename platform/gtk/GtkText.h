// Text at the GTK boundary: the logic's std::wstring (UTF-32 here) to and from
// the UTF-8 that GLib, GTK and WebKit speak.
#pragma once

#include <string>

std::string WideToUtf8(const std::wstring& text);
std::wstring Utf8ToWide(const char* text);
