// Profile values in memory, with the profile rules the logic relies on:
// ASCII-case-insensitive names, the buffer cut, a file made on first write.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "common/AsciiCase.h"
#include "platform/IProfile.h"

class TFakeProfile final : public IProfile {
public:
    // file -> (upper-cased section, upper-cased key) -> value
    std::map<std::wstring, std::map<std::pair<std::wstring, std::wstring>, std::wstring>> Files;
    int Writes = 0;

    std::wstring ReadString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                            const std::wstring& defaultValue, int bufferChars) const override
    {
        std::wstring value = defaultValue;
        if (const auto f = Files.find(file); f != Files.end())
            if (const auto v = f->second.find(Name(section, key)); v != f->second.end())
                value = v->second;
        if (bufferChars <= 0)
            return {};
        if (value.size() > static_cast<std::size_t>(bufferChars - 1))
            value.resize(static_cast<std::size_t>(bufferChars - 1));
        return value;
    }
    bool WriteString(const std::wstring& file, const std::wstring& section, const std::wstring& key,
                     const std::wstring& value) override
    {
        ++Writes;
        Files[file][Name(section, key)] = value;
        return true;
    }

private:
    static std::pair<std::wstring, std::wstring> Name(const std::wstring& section, const std::wstring& key)
    {
        return {AsciiUpperCase(section), AsciiUpperCase(key)};
    }
};
