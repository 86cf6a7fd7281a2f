// Who owns a file on Windows: this user, the system's own accounts, or
// someone else.
#pragma once

#include <string>

#include "platform/IFileSystem.h"

// The owner of the file or folder at path (a reparse point itself, not what
// it points to). ThisUser: the process token's user, or the owner the token
// gives the objects it creates (the Administrators group when elevated);
// System: LocalSystem, the Administrators group or TrustedInstaller.
TFileOwner FileOwnerOf(const std::wstring& path);
