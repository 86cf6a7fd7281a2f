// A screen with settable size, work area, taskbar, cursor and Ctrl key.
#pragma once

#include "platform/IScreen.h"

class TFakeScreen final : public IScreen {
public:
    // The defaults describe a 1366 by 768 screen; 728 is shared by the work area's fourth value
    // and the taskbar's second, and the cursor's y of 740 lies between 728 and 768.
    TSize Size{1366, 768};
    TRect Work{0, 0, 1366, 728};
    std::optional<TRect> Taskbar = TRect{0, 728, 1366, 768};
    // Empty by default, so no foreground client rectangles are reported.
    std::vector<TRect> ForegroundChain;
    TPoint Cursor{1200, 740};

    TSize ScreenSize() const override { return Size; }
    TRect WorkArea() const override { return Work; }
    std::optional<TRect> TaskbarRect() const override { return Taskbar; }
    std::vector<TRect> ForegroundChainClientRects() const override { return ForegroundChain; }
    TPoint CursorPos() const override { return Cursor; }
};
