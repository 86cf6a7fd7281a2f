// Special folders answered from a table.
#pragma once

#include <map>
#include <string>

#include "platform/IKnownFolders.h"

class TFakeKnownFolders final : public IKnownFolders {
public:
    // Folders missing from the table answer an empty string.
    std::map<TSpecialFolder, std::wstring> Paths;
    // Temp and PrivateTemp are returned exactly as set, empty by default.
    std::wstring Temp;
    std::wstring PrivateTemp;
    std::wstring SpecialFolderPath(TSpecialFolder folder) const override
    {
        const auto it = Paths.find(folder);
        return it == Paths.end() ? std::wstring() : it->second;
    }
    std::wstring TempDir() const override { return Temp; }
    std::wstring PrivateTempDir() const override { return PrivateTemp; }
};
