// Shell special folders and the temporary folder.
#pragma once

#include <string>

// CSIDL values the system uses; the Linux backend maps them to XDG places.
enum class TSpecialFolder : int {
    DesktopDirectory = 0x0010,
    StartMenu = 0x000B,
    Programs = 0x0002,
    CommonAppData = 0x0023,
    LocalAppData = 0x001C, // the user's own (not roaming) application data
};

class IKnownFolders {
public:
    virtual ~IKnownFolders() = default;
    // The folder's path as the system reports it (with or without a trailing
    // delimiter); empty when it cannot be resolved. Never creates the folder.
    virtual std::wstring SpecialFolderPath(TSpecialFolder folder) const = 0;
    // The temporary-files folder, with a trailing delimiter.
    virtual std::wstring TempDir() const = 0;
    // A folder for short-lived files of this user that no other user can
    // create or replace names in: Linux: $XDG_RUNTIME_DIR when it is a folder
    // of this user's closed to others, else the temporary folder (where only
    // unforeseeable names created exclusively are safe); Windows: the user's
    // temporary folder. With a trailing delimiter; empty when unknown.
    virtual std::wstring PrivateTempDir() const = 0;
};
