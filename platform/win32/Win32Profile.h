// The profile and start-at-logon ports over the Win32 profile functions and registry.
#pragma once

#include "platform/IAutoRunStore.h"
#include "platform/IProfile.h"

class TWin32Profile final : public IProfile {
public:
    std::wstring ReadString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                            const std::wstring& defaultValue, int bufferChars) const override;
    // A file that does not exist yet is started as UTF-16 text, so that any
    // character written later reads back unchanged.
    bool WriteString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                     const std::wstring& value) override;
};

// HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run.
class TWin32AutoRunStore final : public IAutoRunStore {
public:
    bool Open() override;
    bool ValueExists(const std::wstring& name) const override;
    void WriteValue(const std::wstring& name, const std::wstring& commandLine) override;
    bool DeleteValue(const std::wstring& name) override;
    std::wstring ReadValue(const std::wstring& name) const override;
};
