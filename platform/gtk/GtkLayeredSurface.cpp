/*
 * Implements the layered window's picture. SetPicture decodes the 1x PNG into a surface and builds
 * the input region from its alpha, but keeps the twin's bytes undecoded. Paint decodes the twin
 * once, the first time it paints at a factor above 1, and then draws either the dense or the 1x
 * drawing with the constant alpha. NewInputRegion hands out copies of the region, which always
 * comes from the 1x pixels, so input lands the same at every scale.
 */
#include "platform/gtk/GtkLayeredSurface.h"

#include <algorithm>
#include <cstddef>

#include "platform/gtk/GtkPictures.h"

namespace {

bool Shows(guchar alpha, int constantAlpha)
{
    // A pixel shows when alpha*constantAlpha/255 is nonzero in integer division. Alpha 1 at
    // constant 255 shows (255/255 = 1), but at constant 254 it does not (254/255 = 0).
    return (alpha * constantAlpha) / 255 != 0;
}

// The pixels of the picture that are not fully transparent, as a region.
cairo_region_t* OpaqueRegion(GdkPixbuf* pixbuf, int constantAlpha)
{
    cairo_region_t* region = cairo_region_create();
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    // Without an alpha channel, the region is the whole rectangle when constantAlpha is above 0,
    // and empty otherwise.
    if (!gdk_pixbuf_get_has_alpha(pixbuf)) {
        if (constantAlpha > 0) {
            cairo_rectangle_int_t all{0, 0, width, height};
            cairo_region_union_rectangle(region, &all);
        }
        return region;
    }
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    // Each row is split into runs of shown pixels, and each run is added as a rectangle one pixel
    // high. For example, alphas [0,255,255,0,255] give runs at x=1 of width 2 and at x=4 of width
    // 1. Offset 3 is the alpha byte of a four-channel pixel.
    for (int y = 0; y < height; ++y) {
        // The product is widened before multiplying, so y*stride cannot overflow int on tall
        // pictures.
        const guchar* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        int x = 0;
        while (x < width) {
            while (x < width && !Shows(row[x * channels + 3], constantAlpha)) {
                ++x;
            }
            const int start = x;
            while (x < width && Shows(row[x * channels + 3], constantAlpha)) {
                ++x;
            }
            if (x > start) {
                cairo_rectangle_int_t run{start, y, x - start, 1};
                cairo_region_union_rectangle(region, &run);
            }
        }
    }
    return region;
}

} // namespace

bool TLayeredSurface::SetPicture(const TPictureDrawings& drawings, int constantAlpha)
{
    TGObjectPtr<GdkPixbuf> picture = DecodePicture(drawings.OneX);
    if (!picture) {
        return false;
    }
    // For example, 300 becomes 255 and -5 becomes 0.
    FConstantAlpha = std::clamp(constantAlpha, 0, 255);
    FSurface = TScaledPicture{picture, 1}.NewSurface();
    // Drops the previous picture's twin, so it is never painted with the new picture.
    FDenseSurface.reset();
    FTwoX = drawings.TwoX;
    // An empty twin is marked failed, so Paint never tries to decode it.
    FTwoXFailed = FTwoX.empty();
    FOpaque.reset(OpaqueRegion(picture.get(), FConstantAlpha));
    FSize = {gdk_pixbuf_get_width(picture.get()), gdk_pixbuf_get_height(picture.get())};
    return true;
}

void TLayeredSurface::Paint(cairo_t* cr, int scaleFactor)
{
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_paint(cr);
    if (!FSurface) {
        return;
    }
    // Decoding is tried once: both success and failure are recorded, so no later paint repeats it.
    if (scaleFactor > 1 && !FDenseSurface && !FTwoXFailed) {
        TGObjectPtr<GdkPixbuf> twin = DecodePicture(FTwoX);
        // Only a twin of exactly twice the size lands on the 1x one's place.
        if (twin && gdk_pixbuf_get_width(twin.get()) == 2 * FSize.Width &&
            gdk_pixbuf_get_height(twin.get()) == 2 * FSize.Height) {
            FDenseSurface = TScaledPicture{twin, 2}.NewSurface();
        } else {
            FTwoXFailed = true;
        }
    }
    // For example, at factor 2 with a 200x100 1x drawing and a 400x200 twin, the dense surface,
    // with device scale 2, covers the same 200x100 logical pixels.
    cairo_surface_t* drawing = scaleFactor > 1 && FDenseSurface ? FDenseSurface.get() : FSurface.get();
    FPaintedDensity = drawing == FSurface.get() ? 1 : 2;
    cairo_set_source_surface(cr, drawing, 0, 0);
    // The constant alpha becomes a fraction; for example, 128 gives about 0.502.
    cairo_paint_with_alpha(cr, FConstantAlpha / 255.0);
}

cairo_region_t* TLayeredSurface::NewInputRegion() const
{
    // A copy, so the caller owns and destroys it; null when no picture was ever set.
    return FOpaque ? cairo_region_copy(FOpaque.get()) : nullptr;
}
