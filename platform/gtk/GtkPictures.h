// Decoded pictures: PNG bytes (built-in resources or given bytes) as pixbufs.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <map>
#include <span>
#include <string>

#include "platform/gtk/GObjectOwner.h"

class IResources;

// Decodes PNG (or any format gdk-pixbuf reads) bytes; empty when they are not a picture.
TGObjectPtr<GdkPixbuf> DecodePicture(std::span<const std::uint8_t> bytes);

// The built-in pictures by resource name, each decoded once.
class TPictureStore {
public:
    explicit TPictureStore(const IResources& resources) : FResources(resources) {}
    // The picture, or empty when there is no resource of that name.
    TGObjectPtr<GdkPixbuf> Find(const std::string& name);

private:
    const IResources& FResources;
    std::map<std::string, TGObjectPtr<GdkPixbuf>> FCache;
};
