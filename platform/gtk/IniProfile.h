// The profile port over our own INI reader and writer (UTF-8 files).
#pragma once

#include <mutex>

#include "platform/IProfile.h"

class TIniProfile final : public IProfile {
public:
    std::wstring ReadString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                            const std::wstring& defaultValue, int bufferChars) const override;
    // Replaces the file atomically; false when it cannot be written.
    bool WriteString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                     const std::wstring& value) override;

private:
    mutable std::mutex FLock; // one call at a time, as the system's profile service does
};
