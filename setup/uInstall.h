// Install on start: every normal start copies the running executable into the
// data directory under its fixed name and (re)writes every shortcut to that
// copy, so deleted shortcuts come back and a newer file replaces the copy.
#pragma once

#include <string>

#include "platform/Ports.h"

// Installs the copy, then the desktop and menu shortcuts; returns true. An
// error of the shortcut service while writing the copy's uninstall shortcut
// or the desktop shortcut goes to the caller.
bool InstallOnStart(const TPorts& ports);
// Copies the running executable to the data directory (replacing what is
// there when it can), writes the uninstall shortcut beside it and returns the
// installed executable's path.
std::wstring InstallProgramCopy(const TPorts& ports);
// One shortcut to target: working folder = the target's folder, description
// and icon from the product; arguments only when not empty.
void CreateShortcut(const TPorts& ports, const std::wstring& target, const std::wstring& shortcutFile,
                    const std::wstring& arguments);
// Start-menu shortcut and the two shortcuts in the program's menu folder;
// false when any error stopped it (the error itself is swallowed).
bool CreateMenuShortcuts(const TPorts& ports, const std::wstring& target);

// The program's own folder inside the programs group, ending in a delimiter.
std::wstring GetProgramMenuDir(const std::wstring& programsGroupDir);
