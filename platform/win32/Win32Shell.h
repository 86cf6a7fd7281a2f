// Opening web addresses with the user's default browser.
#pragma once

#include "browser/WebAddress.h"
#include "platform/IShell.h"

class TWin32Shell final : public IShell {
public:
    // Only http and https addresses are opened: anything else (a file path,
    // another program's scheme) is refused, since parts of the address come
    // from web pages.
    bool OpenUrl(const std::wstring& url) override;
};
