// Special folders mapped to the XDG base and user directories.
#pragma once

#include "platform/IKnownFolders.h"

class TXdgKnownFolders final : public IKnownFolders {
public:
    // Desktop: XDG_DESKTOP_DIR of $XDG_CONFIG_HOME/user-dirs.dirs, else
    // $HOME/Desktop. Start menu and programs: $XDG_DATA_HOME/applications.
    // Common and local application data: $XDG_DATA_HOME (default
    // ~/.local/share), which is the user's own already.
    std::wstring SpecialFolderPath(TSpecialFolder folder) const override;
    // $TMPDIR, else /tmp.
    std::wstring TempDir() const override;
    // $XDG_RUNTIME_DIR when it is an absolute path to a folder (not a link)
    // owned by this user and closed to group and others; else TempDir().
    std::wstring PrivateTempDir() const override;
};
