// The screen in logical pixels: each position in the scale of the monitor it
// lies on (MonitorLayout.h says how the desk is laid out).
#pragma once

#include "platform/IScreen.h"

class TWin32Screen final : public IScreen {
public:
    TSize ScreenSize() const override;
    TRect WorkArea() const override;
    std::optional<TRect> TaskbarRect() const override;
    std::vector<TRect> ForegroundChainClientRects() const override;
    TPoint CursorPos() const override;
};
