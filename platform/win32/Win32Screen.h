// The screen in logical pixels (the system DPI's scale).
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
