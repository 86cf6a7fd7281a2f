// A PNG as the whole look of a layered window: drawn with its per-pixel alpha,
// and the part of it that takes input (the pixels that show). The size and
// the input part are those of the 1x drawing in logical pixels at every scale
// factor; above 1 the window draws the twin twice as dense, when there is one.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <memory>
#include <span>

#include "platform/Geometry.h"
#include "platform/IWindow.h"
#include "platform/gtk/GtkPictures.h"

// A built-in picture's drawings: at one device pixel per logical pixel, and
// its twin at two (empty when it has none). Built-in resources live as long
// as the program, so a window may keep the twin's bytes to decode them only
// when its display scales.
struct TPictureDrawings {
    std::span<const std::uint8_t> OneX;
    std::span<const std::uint8_t> TwoX;
};

class TLayeredSurface {
public:
    // Decodes the 1x PNG and keeps it premultiplied for drawing; the twin's
    // bytes are kept (they outlive the window) and decoded on the first paint
    // at a scale factor above 1. constantAlpha 0..255 multiplies every pixel.
    // False, and nothing changed, when the 1x bytes are no picture.
    bool SetPicture(const TPictureDrawings& drawings, int constantAlpha);
    bool Empty() const { return !FSurface; }
    TSize Size() const { return FSize; }

    // Draws the picture for a window of this scale factor over a cleared,
    // fully transparent area.
    void Paint(cairo_t* cr, int scaleFactor);
    // The density of the drawing the last paint used (1 before any).
    int PaintedDensity() const { return FPaintedDensity; }
    // A new region of the pixels that are not fully transparent (the caller
    // destroys it); none without a picture.
    cairo_region_t* NewInputRegion() const;

private:
    struct TRegionRelease {
        void operator()(cairo_region_t* region) const { cairo_region_destroy(region); }
    };
    TCairoSurfacePtr FSurface;      // the 1x drawing
    TCairoSurfacePtr FDenseSurface; // the twin, once decoded
    std::span<const std::uint8_t> FTwoX;
    bool FTwoXFailed = false; // the twin's bytes are no picture of twice the size
    std::unique_ptr<cairo_region_t, TRegionRelease> FOpaque;
    TSize FSize;
    int FConstantAlpha = 255;
    int FPaintedDensity = 1;
};
