// Which addresses a page may hand to the user's own browser.
#pragma once

#include <string_view>

// Whether the text is an http:// or https:// address (scheme in any letter
// case) with no line break or quote in it: the only kind of address that
// leaves the launcher, since parts of it come from web pages.
bool IsWebAddress(std::wstring_view url);
