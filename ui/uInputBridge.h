// Carries input of the game page's browser into the page: editing keys go to
// the browser's accelerator handling first, and right-button presses, drags and
// releases become calls of the page's script functions. It sees every queued
// message of the GUI thread while the game window exists, so messages outside
// the browser cost one descendant test and no allocation.
#pragma once

#include <cstdint>
#include <string>

#include "platform/IWindow.h"

class IBrowser;
class IScreen;

class TInputBridge {
public:
    explicit TInputBridge(IScreen& screen) : FScreen(screen) {}

    // The browser whose page receives the input; nothing while there is none.
    void SetBrowser(IBrowser* browser) { FBrowser = browser; }

    void ApplicationEvents1Message(const TQueuedMessage& message, bool& handled);
    // Calls a global function of the page's script with x and y; false when the
    // call could not be made. Never throws.
    bool CallPageScript(const std::wstring& name, std::int32_t x, std::int32_t y);

    bool RightMouseDown() const { return FRightMouseDown; }
    // Whether a key message's wParam passes the key filter.
    bool PassesKeyFilter(std::uint32_t wParam, std::uint32_t lParam) const;

private:
    IScreen& FScreen;
    IBrowser* FBrowser = nullptr;
    bool FRightMouseDown = false;
};
