// Shell links through CLSID_ShellLink (IShellLinkW + IPersistFile). The caller
// has initialised COM on its thread.
#pragma once

#include "platform/IShortcuts.h"

class TWinShortcuts final : public IShortcuts {
public:
    void Write(const std::wstring& shortcutFile, const TShortcut& shortcut) override;
    std::wstring Resolve(const std::wstring& shortcutFile) override;
    TShortcut Read(const std::wstring& shortcutFile) override;
    void Unpin(const std::wstring& shortcutFile) override;
};
