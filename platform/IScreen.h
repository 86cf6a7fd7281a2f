// The screen as the windows need it.
#pragma once

#include <optional>
#include <vector>

#include "platform/Geometry.h"

class IScreen {
public:
    virtual ~IScreen() = default;
    virtual TSize ScreenSize() const = 0;                 // primary monitor
    virtual TRect WorkArea() const = 0;                   // SPI_GETWORKAREA
    virtual std::optional<TRect> TaskbarRect() const = 0; // ABM_GETTASKBARPOS; none when unknown
    // Client rectangles (screen coordinates) of the foreground window and then
    // of each parent up the chain; empty when there is no foreground window.
    virtual std::vector<TRect> ForegroundChainClientRects() const = 0;
    virtual TPoint CursorPos() const = 0;
};
