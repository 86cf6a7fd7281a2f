// Opening addresses with the desktop's default handler.
#pragma once

#include <string>

#include "platform/IShell.h"

// Hands a web address (http or https only) to the desktop's default handler
// (never a shell); false when it is refused or no handler took it. With
// ZV_TEST_OPEN_LOG naming a file, the address is appended there instead.
bool OpenWithDesktop(const std::string& utf8Url);

class TGtkShell final : public IShell {
public:
    bool OpenUrl(const std::wstring& url) override;
};
