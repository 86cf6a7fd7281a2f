// A PNG as the whole look of a layered window: drawn with its per-pixel alpha,
// and the part of it that takes input (the pixels that show).
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <memory>
#include <span>

#include "platform/Geometry.h"

class TLayeredSurface {
public:
    // Decodes the PNG and keeps it premultiplied for drawing; constantAlpha
    // 0..255 multiplies every pixel. False, and nothing changed, when the
    // bytes are no picture.
    bool SetPicture(std::span<const std::uint8_t> png, int constantAlpha);
    bool Empty() const { return !FSurface; }
    TSize Size() const { return FSize; }

    // Draws the picture over a cleared, fully transparent area.
    void Paint(cairo_t* cr) const;
    // A new region of the pixels that are not fully transparent (the caller
    // destroys it); none without a picture.
    cairo_region_t* NewInputRegion() const;

private:
    struct TSurfaceRelease {
        void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
    };
    struct TRegionRelease {
        void operator()(cairo_region_t* region) const { cairo_region_destroy(region); }
    };
    std::unique_ptr<cairo_surface_t, TSurfaceRelease> FSurface;
    std::unique_ptr<cairo_region_t, TRegionRelease> FOpaque;
    TSize FSize;
    int FConstantAlpha = 255;
};
