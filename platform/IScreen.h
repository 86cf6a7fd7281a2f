// The screen as the windows need it, in the ports' logical pixels. Where the
// monitors have different scales, every monitor is its own size in logical
// pixels and the monitors sit side by side as they do on the desk: the
// primary at the origin, the others beside it on the side they are on (one
// logical pixel apart, so that each monitor's right and bottom edges are its
// own). A position read from here and handed back to a window, a menu or a
// placement lands on the same monitor, in that monitor's scale. The screen
// size, work area and taskbar are the primary monitor's.
#pragma once

#include <optional>
#include <vector>

#include "platform/Geometry.h"

class IScreen {
public:
    virtual ~IScreen() = default;
    virtual TSize ScreenSize() const = 0;                 // primary monitor
    virtual TRect WorkArea() const = 0;                   // SPI_GETWORKAREA (the primary's)
    virtual std::optional<TRect> TaskbarRect() const = 0; // ABM_GETTASKBARPOS; none when unknown
    // Client rectangles (screen coordinates) of the foreground window and then
    // of each parent up the chain; empty when there is no foreground window.
    virtual std::vector<TRect> ForegroundChainClientRects() const = 0;
    virtual TPoint CursorPos() const = 0;
};
