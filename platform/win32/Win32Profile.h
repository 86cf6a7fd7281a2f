// The profile and start-at-logon ports over the Win32 profile functions and registry.
#pragma once

#include "platform/IAutoRunStore.h"
#include "platform/IProfile.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Win32Files.h"

// The profile file is read and written by our own INI reader and writer
// (common/ProfileRules), not by the system's profile functions, which rewrite
// the file in place: a kill in the middle leaves it empty.
class TWin32Profile final : public IProfile {
public:
    std::wstring ReadString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                            const std::wstring& defaultValue, int bufferChars) const override;
    // Read, change, write a temporary, flush, replace the file, under a named
    // mutex of the file that every process of this program takes, so that two
    // processes writing at once keep each other's keys. Temporaries that
    // killed writers left are removed first. A new file is 8-bit text; a
    // UTF-16 file stays UTF-16.
    bool WriteString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                     const std::wstring& value) override;
};

// The name of the mutex that guards writes of file: in the global namespace,
// so that processes of every user's session take the same one.
std::wstring ProfileMutexName(const std::wstring& file);
// That mutex, opened (made when missing, open to every user: each may wait
// for it and release it, nothing more); empty when it cannot be had.
TKernelHandle OpenProfileMutex(const std::wstring& file);

// HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run.
class TWin32AutoRunStore final : public IAutoRunStore {
public:
    bool Open() override;
    bool ValueExists(const std::wstring& name) const override;
    void WriteValue(const std::wstring& name, const std::wstring& commandLine) override;
    bool DeleteValue(const std::wstring& name) override;
    std::wstring ReadValue(const std::wstring& name) const override;
    // HKEY_CURRENT_USER\...\Explorer\StartupApproved\Run: a binary value named
    // like the Run value, whose first byte is even when the entry is on
    // (0x02, 0x06) and odd when the user switched it off (0x03, 0x07).
    bool IsSwitchedOffByUser(const std::wstring& name) const override;
    bool SwitchOnForUser(const std::wstring& name) override;
};
