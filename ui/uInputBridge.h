// Carries the right button's input over the game page into the page's script:
// a press, the moves while it is held and the release over the page become
// calls of the page's script functions. The game page's browser reports the
// events; what the bridge takes the browser's engine never sees.
#pragma once

#include <cstdint>
#include <string>

#include "browser/IBrowser.h"

class TInputBridge {
public:
    TInputBridge() = default;
    TInputBridge(const TInputBridge&) = delete;
    TInputBridge& operator=(const TInputBridge&) = delete;
    ~TInputBridge() { SetBrowser(nullptr); }

    // The browser whose page receives the input; nothing while there is none.
    // The bridge is that browser's pointer handler until another is set.
    void SetBrowser(IBrowser* browser);

    // True when it took the event (then the engine never sees it):
    // - while the page loads (Busy) nothing is taken;
    // - a press calls "jjssyyllDown" and starts a drag; the second press of a
    //   double click is the engine's, and the drag state stays as it was;
    // - a move during a drag calls "jjssyyllMove"; other moves are the page's;
    // - a release over the page calls "jjssyyllUp" and ends the drag; a
    //   release away from the page calls nothing and the drag goes on.
    bool PagePointer(const TPagePointerEvent& event)
    {
        // Hover moves are the most frequent event: they cost one test.
        return (event.What != TPageButton::Move || FRightMouseDown) && PagePointerOverThePage(event);
    }
    // Calls a global function of the page's script with x and y; false when the
    // call could not be made. Never throws.
    bool CallPageScript(const std::wstring& name, std::int32_t x, std::int32_t y);

    bool RightMouseDown() const { return FRightMouseDown; }

private:
    bool PagePointerOverThePage(const TPagePointerEvent& event);

    IBrowser* FBrowser = nullptr;
    bool FRightMouseDown = false;
};
