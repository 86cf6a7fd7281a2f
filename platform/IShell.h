// Opening web addresses with the user's default handler (never through a shell).
#pragma once

#include <string>

class IShell {
public:
    virtual ~IShell() = default;
    virtual void OpenUrl(const std::wstring& url) = 0;
};
