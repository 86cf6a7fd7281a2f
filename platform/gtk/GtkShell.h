// Opening addresses with the desktop's default handler.
#pragma once

#include <string>

#include "platform/IShell.h"

// Hands the address to the desktop's default handler (never a shell). With
// ZV_TEST_OPEN_LOG naming a file, the address is appended there instead.
void OpenWithDesktop(const std::string& utf8Url);

class TGtkShell final : public IShell {
public:
    void OpenUrl(const std::wstring& url) override;
};
