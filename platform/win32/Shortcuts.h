// Shell links through CLSID_ShellLink (IShellLinkW + IPersistFile). Each call
// initialises COM for its thread for its own length (only counted when the
// entry has done so already).
#pragma once

#include "platform/IShortcuts.h"

class TWinShortcuts final : public IShortcuts {
public:
    void Write(const std::wstring& shortcutFile, const TShortcut& shortcut) override;
    std::wstring Resolve(const std::wstring& shortcutFile) override;
    TShortcut Read(const std::wstring& shortcutFile) override;
    void Unpin(const std::wstring& shortcutFile) override;
};
