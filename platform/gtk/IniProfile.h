// The profile port over our own INI reader and writer (common/ProfileRules).
#pragma once

#include <mutex>

#include "platform/IProfile.h"

class TIniProfile final : public IProfile {
public:
    std::wstring ReadString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                            const std::wstring& defaultValue, int bufferChars) const override;
    // Read, change, write a temporary, flush, rename over the file, under a
    // lock on the file's folder that every writer of this program takes, so
    // that two processes writing at once keep each other's keys. Temporaries
    // that killed writers left are removed first. False when it cannot be
    // written.
    bool WriteString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                     const std::wstring& value) override;

private:
    mutable std::mutex FLock; // one call at a time, as the system's profile service does
};
