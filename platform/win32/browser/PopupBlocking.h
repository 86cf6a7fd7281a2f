// The control's own pop-up blocking for this process (the URL moniker
// library's pop-up management): a page's script opens a new window only on
// a click or a key of the user's; the rest never reaches the host.
#pragma once

#include "platform/win32/browser/ControlHeaders.h"

#include "platform/win32/Handles.h"

using TLibraryHandle = TOwnedHandle<TNullIsNone<HMODULE, &FreeLibrary>>;

// Turns the blocking on. The library keeps the setting while it stays
// loaded: the caller keeps the returned handle while it has browsers. An
// empty handle when the library or the setting is missing.
TLibraryHandle TurnOnPopupBlocking();

// Whether the blocking is on for this process, as the library says.
bool PopupBlockingOn();
