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
// The picture shortcuts show where they name an icon file (Linux).
inline constexpr const char* AppIconPictureName = "AppIconImage";

// Copies the running executable to the per-machine data directory (replacing
// what is there when it can, never deleting it first); when the copy there is
// not then the running program, or belongs to someone other than this user or
// the system, or the settings file there is another user's, copies it to the
// user's own data directory instead. Puts the icon file beside the copy used
// where shortcuts need one, writes the uninstall shortcut and returns that
// copy's path; empty (and no shortcut) when there is no copy there at all.
std::wstring InstallProgramCopy(const TPorts& ports);
// The icon a shortcut to target names: the target itself (Windows), or the
// icon file in the target's folder.
std::wstring ShortcutIconFor(const std::wstring& target);
// One shortcut to target: working folder = the target's folder, description
// from the product, icon from ShortcutIconFor; arguments only when not empty.
void CreateShortcut(const TPorts& ports, const std::wstring& target, const std::wstring& shortcutFile,
                    const std::wstring& arguments);
// Start-menu shortcut and the two shortcuts in the program's menu folder;
// false when any error stopped it (the error itself is swallowed).
bool CreateMenuShortcuts(const TPorts& ports, const std::wstring& target);

// The program's own folder inside the programs group, ending in a delimiter.
std::wstring GetProgramMenuDir(const std::wstring& programsGroupDir);
