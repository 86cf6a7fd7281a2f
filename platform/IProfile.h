// One value of an INI ("private profile") file, with the Windows profile rules:
// section and key names without regard to ASCII case, surrounding blanks of a
// value removed, a value read into a buffer of bufferChars characters (at most
// bufferChars - 1 come back), the file created on the first write, an existing
// value replaced, other sections and keys kept as they were.
#pragma once

#include <string>

class IProfile {
public:
    virtual ~IProfile() = default;
    virtual std::wstring ReadString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                                    const std::wstring& defaultValue, int bufferChars = 260) const = 0;
    virtual bool WriteString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                             const std::wstring& value) = 0;
};
