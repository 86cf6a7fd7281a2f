#include "platform/gtk/GtkPictures.h"

#include "platform/IResources.h"

TGObjectPtr<GdkPixbuf> DecodePicture(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        return {};
    TGObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new());
    bool ok = gdk_pixbuf_loader_write(loader.get(), bytes.data(), bytes.size(), nullptr);
    ok = gdk_pixbuf_loader_close(loader.get(), nullptr) && ok;
    if (!ok)
        return {};
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
    if (!pixbuf)
        return {};
    g_object_ref(pixbuf);
    return TGObjectPtr<GdkPixbuf>(pixbuf);
}

TGObjectPtr<GdkPixbuf> TPictureStore::Find(const std::string& name)
{
    auto found = FCache.find(name);
    if (found != FCache.end())
        return found->second;
    TGObjectPtr<GdkPixbuf> picture = DecodePicture(FResources.Find(name));
    if (picture)
        FCache.emplace(name, picture);
    return picture;
}
