// Shortcuts as desktop entries (.desktop files, Type=Application). The target
// and arguments live in Exec, quoted by the desktop-entry rules; Path holds
// the working folder; Name is the file's own name (as a shell link shows its
// file name) and Comment the description.
#pragma once

#include "platform/IShortcuts.h"

class TLinuxShortcuts final : public IShortcuts {
public:
    void Write(const std::wstring& shortcutFile, const TShortcut& shortcut) override;
    std::wstring Resolve(const std::wstring& shortcutFile) override;
    TShortcut Read(const std::wstring& shortcutFile) override;
    // Desktops here keep no pinned shortcuts of their own: nothing to do.
    void Unpin(const std::wstring& shortcutFile) override;
};
