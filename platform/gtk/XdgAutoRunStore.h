// The start-at-logon store as XDG autostart entries:
// $XDG_CONFIG_HOME/autostart/<name>.desktop, whose Exec line is the stored
// command line.
#pragma once

#include "platform/IAutoRunStore.h"

class TXdgAutoRunStore final : public IAutoRunStore {
public:
    bool Open() override;
    bool ValueExists(const std::wstring& name) const override;
    void WriteValue(const std::wstring& name, const std::wstring& commandLine) override;
    bool DeleteValue(const std::wstring& name) override;
    std::wstring ReadValue(const std::wstring& name) const override;
    // Hidden=true or X-GNOME-Autostart-enabled=false in the entry: what the
    // desktops' startup-application settings write to switch an entry off.
    bool IsSwitchedOffByUser(const std::wstring& name) const override;
    // Writes the entry anew with its command line and neither key.
    bool SwitchOnForUser(const std::wstring& name) override;
};
