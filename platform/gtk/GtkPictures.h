// Decoded pictures: PNG bytes (built-in resources or given bytes) as pixbufs,
// and the drawing of a built-in picture that suits a window's scale factor.
#pragma once

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "platform/Geometry.h"
#include "platform/gtk/GObjectOwner.h"

class IResources;

// Decodes PNG (or any format gdk-pixbuf reads) bytes; empty when they are not a picture.
TGObjectPtr<GdkPixbuf> DecodePicture(std::span<const std::uint8_t> bytes);

struct TCairoSurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using TCairoSurfacePtr = std::unique_ptr<cairo_surface_t, TCairoSurfaceRelease>;

// One drawing of a picture and the device pixels per logical pixel it was drawn for.
struct TScaledPicture {
    TGObjectPtr<GdkPixbuf> Pixbuf;
    int Density = 1;

    explicit operator bool() const { return static_cast<bool>(Pixbuf); }
    // The size it covers in logical pixels.
    TSize LogicalSize() const;
    // A premultiplied surface whose device scale is the drawing's density, so
    // that on a window of that scale factor it lands 1:1 on device pixels.
    TCairoSurfacePtr NewSurface() const;
};

// The built-in pictures by resource name, each decoded once, and only when asked for.
class TPictureStore {
public:
    explicit TPictureStore(const IResources& resources) : FResources(resources) {}
    // The picture, or empty when there is no resource of that name.
    TGObjectPtr<GdkPixbuf> Find(const std::string& name);
    // The drawing of the picture for a window of this scale factor (the 1x
    // one at 1, so that nothing denser is decoded there); empty when there is
    // no resource of that name.
    TScaledPicture FindFor(const std::string& name, int scaleFactor);
    // The resource's bytes as they are built in (not decoded).
    std::span<const std::uint8_t> Bytes(const std::string& name) const;
    // Whether the resource of this name has been decoded.
    bool Decoded(const std::string& name) const { return FCache.count(name) != 0; }

private:
    const IResources& FResources;
    std::map<std::string, TGObjectPtr<GdkPixbuf>> FCache;
};
