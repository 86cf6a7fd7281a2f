// Opening web addresses with the user's default handler (never through a shell).
#pragma once

#include <string>

class IShell {
public:
    virtual ~IShell() = default;
    // False when the address was refused (not a web address, or no handler took it).
    virtual bool OpenUrl(const std::wstring& url) = 0;
};
