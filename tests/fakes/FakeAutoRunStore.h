// Start-at-logon values in memory; CanOpen = false makes the store unusable.
#pragma once

#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/IAutoRunStore.h"

// Values live in a map; with CanOpen false, Open, the existence test, deleting and the
// switched-off queries answer false, while WriteValue and ReadValue still use the map.
class TFakeAutoRunStore final : public IAutoRunStore {
public:
    std::map<std::wstring, std::wstring> Values;
    bool CanOpen = true;
    // WriteValue then throws std::runtime_error before touching Values, whatever CanOpen says.
    bool WriteFails = false;
    std::set<std::wstring> SwitchedOff; // by the user, in the system's list of log-on programs

    bool Open() override { return CanOpen; }
    bool ValueExists(const std::wstring& name) const override { return CanOpen && Values.count(name) != 0; }
    void WriteValue(const std::wstring& name, const std::wstring& commandLine) override
    {
        if (WriteFails)
            throw std::runtime_error("write failed");
        Values[name] = commandLine;
    }
    bool DeleteValue(const std::wstring& name) override { return CanOpen && Values.erase(name) != 0; }
    std::wstring ReadValue(const std::wstring& name) const override
    {
        const auto it = Values.find(name);
        return it == Values.end() ? std::wstring() : it->second;
    }
    bool IsSwitchedOffByUser(const std::wstring& name) const override { return CanOpen && SwitchedOff.count(name); }
    // True only when the name was in SwitchedOff; a second call for the same name returns false.
    bool SwitchOnForUser(const std::wstring& name) override { return CanOpen && SwitchedOff.erase(name) != 0; }
};
