// The screen from GDK: primary monitor, work area, pointer, modifier keys.
#pragma once

#include "platform/IScreen.h"

class TGtkScreen final : public IScreen {
public:
    TSize ScreenSize() const override;
    TRect WorkArea() const override;
    std::optional<TRect> TaskbarRect() const override;
    std::vector<TRect> ForegroundChainClientRects() const override;
    TPoint CursorPos() const override;
};
