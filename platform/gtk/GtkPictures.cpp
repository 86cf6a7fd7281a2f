/*
 * Decodes image bytes into pixbufs with a pixbuf loader. It turns a pixbuf and its density into a
 * logical size and a cairo surface with that device scale. TPictureStore caches decoded resources
 * by name, picks the drawing for a scale factor with ChoosePicture, and falls back to the 1x
 * drawing when a denser one does not decode.
 */
#include "platform/gtk/GtkPictures.h"

#include <gdk/gdk.h>

#include "common/PictureDensity.h"
#include "platform/IResources.h"

TGObjectPtr<GdkPixbuf> DecodePicture(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        return {};
    TGObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
    bool ok = gdk_pixbuf_loader_write(loader.get(), bytes.data(), bytes.size(), nullptr);
    // Close runs even after a failed write, and both must succeed.
    ok = gdk_pixbuf_loader_close(loader.get(), nullptr) && ok;
    if (!ok)
        return {};
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
    if (!pixbuf)
        return {};
    // The loader owns the pixbuf, so an extra reference keeps it alive after the loader is freed.
    g_object_ref(pixbuf);
    return TGObjectPtr<GdkPixbuf>(pixbuf);
}

TSize TScaledPicture::LogicalSize() const
{
    if (!Pixbuf)
        return {};
    // A density of 0 or less is treated as 1.
    const int density = Density > 0 ? Density : 1;
    // A twin of odd size covers the logical pixel its last device pixel starts.
    return {(gdk_pixbuf_get_width(Pixbuf.get()) + density - 1) / density,
            (gdk_pixbuf_get_height(Pixbuf.get()) + density - 1) / density};
}

TCairoSurfacePtr TScaledPicture::NewSurface() const
{
    if (!Pixbuf)
        return {};
    return TCairoSurfacePtr(gdk_cairo_surface_create_from_pixbuf(Pixbuf.get(), Density > 0 ? Density : 1, nullptr));
}

TGObjectPtr<GdkPixbuf> TPictureStore::Find(const std::string& name)
{
    auto found = FCache.find(name);
    if (found != FCache.end())
        return found->second;
    TGObjectPtr<GdkPixbuf> picture = DecodePicture(FResources.Find(name));
    // Failures are not cached, so each later lookup tries to decode again.
    if (picture)
        FCache.emplace(name, picture);
    return picture;
}

std::span<const std::uint8_t> TPictureStore::Bytes(const std::string& name) const
{
    return FResources.Find(name);
}

TScaledPicture TPictureStore::FindFor(const std::string& name, int scaleFactor)
{
    // The factor is passed times 100; for example, factor 2 gives 200.
    const TPictureChoice choice = ChoosePicture(FResources, name, scaleFactor * 100);
    if (choice.Resource.empty())
        return {};
    TScaledPicture picture{Find(choice.Resource), choice.Density};
    if (!picture && choice.Density != 1)
        return {Find(name), 1}; // a twin that does not decode: the 1x drawing
    return picture;
}
