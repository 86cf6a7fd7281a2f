// Shortcut files: shell links (.lnk) on Windows, desktop entries (.desktop) on Linux.
#pragma once

#include <string>

struct TShortcut {
    std::wstring Target;    // full path of the program the shortcut starts
    std::wstring Arguments; // empty: the shortcut carries no arguments
    std::wstring WorkingFolder;
    std::wstring Description;
    std::wstring IconPath;
    int IconIndex = 0;
};

class IShortcuts {
public:
    virtual ~IShortcuts() = default;
    // Writes (replaces) one shortcut file. Throws std::runtime_error when the
    // shortcut object itself cannot be made; failures to set a property or to
    // save the file are silent.
    virtual void Write(const std::wstring& shortcutFile, const TShortcut& shortcut) = 0;
    // The target path the shortcut resolves to, or empty when the file cannot
    // be read or resolved. Never shows any user interface.
    virtual std::wstring Resolve(const std::wstring& shortcutFile) = 0;
    // Every stored field, read back without resolving; empty Target when the
    // file cannot be read.
    virtual TShortcut Read(const std::wstring& shortcutFile) = 0;
    // Removes the shortcut from the taskbar's pinned items (nothing where the
    // desktop has no such pins).
    virtual void Unpin(const std::wstring& shortcutFile) = 0;
};
