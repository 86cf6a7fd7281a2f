// Reads, from the document on screen, the text inputs the account capture
// looks at, at the moment a navigation is decided. The read runs in a script
// world of its own (the page's script cannot change what it sees) and only
// the inputs the capture takes leave the page: type text, named "username"
// or "loginexeaccount", not empty. Password values never do.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <optional>

#include "browser/NavigationDecision.h"

// done gets the inputs, or nothing when the document could not be read (no
// page, the engine process gone). It runs later, from the main loop.
void ReadPageInputs(WebKitWebView* view, std::function<void(std::optional<TPageInputs>)> done);
