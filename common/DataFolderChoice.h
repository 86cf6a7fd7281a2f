// Which data folder a user of a shared computer keeps the program in. The
// per-machine folder can be made by any user first, and a file in it can be
// replaced only by whoever made it: a program another user put there must
// never become the target of this user's shortcuts, and a settings file
// another user made there cannot be written. Such a user keeps the program
// and the settings in a folder of their own (the local application data,
// with the same layout) instead.
#pragma once

#include <string>

#include "platform/Ports.h"

enum class TCopyPresence {
    Required,     // the install step: a copy that could not be made does not count
    MayBeMissing, // later in a run: no copy there and none in the user's folder either
};

// Whether this user's copy in folder may be the program's: it is the running
// program itself or holds the same bytes, and it belongs to this user or to
// the system.
bool IsTrustedProgramCopy(const TPorts& ports, const std::wstring& folder);
// Whether this user can keep the settings file in folder: there is none yet,
// or it is this user's own.
bool CanKeepSettingsIn(const TPorts& ports, const std::wstring& folder);
// Whether the per-machine data folder (ending with the delimiter) is this
// user's data folder: the settings file there is this user's to write and the
// copy there is trusted; a missing copy counts as presence says. True when
// the user has no folder of their own to go to.
bool IsMachineDataDirOurs(const TPorts& ports, const std::wstring& machineDir, TCopyPresence presence);
// Whether this user's uninstall may remove the per-machine folder's content:
// the copy there is this user's own, or there is none (a copy of the system
// or of another user may be what other users' shortcuts start).
bool MayRemoveMachineDataDir(const TPorts& ports, const std::wstring& machineDir);
