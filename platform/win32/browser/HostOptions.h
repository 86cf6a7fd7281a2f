// How the browser settings become the host's answers to the control.
#pragma once

#include "platform/win32/browser/ControlHeaders.h"

#include <string>

#include "browser/IBrowser.h"

// The DOCHOSTUIFLAG bits the host reports from GetHostInfo.
DWORD HostUiFlags(const TBrowserSettings& settings);

// True when a key message is Ctrl+<one of the letters> that the host swallows.
bool IsBlockedCtrlShortcut(const std::wstring& letters, UINT message, WPARAM key, bool ctrlHeld);
