/*
 * Starts and stops GDI+, decodes picture bytes into a private buffer of premultiplied 32-bit
 * pixels, and wraps that buffer in a GDI+ bitmap that shares its memory for scaling and drawing.
 * Decode reads through a memory stream, has GDI+ convert straight into the buffer while the bits
 * are locked, and keeps no stream. Render copies or resamples into a new buffer, and Draw blends
 * onto a device context. These calls need GDI+ started, as a live TGdiPlusSession provides.
 */
#include "platform/win32/GdiPlusImage.h"

#include <shlwapi.h>

#include <cstring>

#include "platform/win32/ComPtr.h"

TGdiPlusSession::TGdiPlusSession()
{
    Gdiplus::GdiplusStartupInput input;
    // A failed startup leaves the token at zero, so Started() reports false and the destructor
    // skips the shutdown.
    if (Gdiplus::GdiplusStartup(&FToken, &input, nullptr) != Gdiplus::Ok)
        FToken = 0;
}

TGdiPlusSession::~TGdiPlusSession()
{
    if (FToken)
        Gdiplus::GdiplusShutdown(FToken);
}

namespace {

std::unique_ptr<Gdiplus::Bitmap> WrapPixels(TPremultipliedPixels& pixels)
{
    // The bitmap borrows the vector's memory at four bytes per pixel with no row padding, so the
    // vector must not reallocate while the bitmap lives.
    return std::make_unique<Gdiplus::Bitmap>(pixels.Width, pixels.Height, pixels.Width * 4, PixelFormat32bppPARGB,
                                             reinterpret_cast<BYTE*>(pixels.Pixels.data()));
}

} // namespace

// FPixels is declared before FBitmap, so it is built first, and the bitmap wraps the member's
// buffer rather than the argument's.
TPicturePixels::TPicturePixels(TPremultipliedPixels pixels) : FPixels(std::move(pixels)), FBitmap(WrapPixels(FPixels))
{}

std::unique_ptr<TPicturePixels> TPicturePixels::Decode(std::span<const std::uint8_t> bytes)
{
    // Empty input is refused, as are sizes above 0x7FFFFFFF, before the cast to UINT.
    if (bytes.empty() || bytes.size() > 0x7FFFFFFF)
        return nullptr;
    // The stream comes back with one reference, which Adopt takes over without calling AddRef.
    auto stream = TComPtr<IStream>::Adopt(SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size())));
    if (!stream)
        return nullptr;
    std::unique_ptr<Gdiplus::Bitmap> source(Gdiplus::Bitmap::FromStream(stream.Get()));
    if (!source || source->GetLastStatus() != Gdiplus::Ok)
        return nullptr;
    const int width = static_cast<int>(source->GetWidth());
    const int height = static_cast<int>(source->GetHeight());
    // Each side is capped at 16384, so the buffer is at most 16384 x 16384 x 4 bytes, which is 1
    // GiB.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return nullptr;

    TPremultipliedPixels pixels;
    pixels.Width = width;
    pixels.Height = height;
    pixels.Pixels.resize(static_cast<std::size_t>(width) * height);
    // Converting while locking gives premultiplied pixels without resampling.
    Gdiplus::BitmapData data{};
    data.Width = width;
    data.Height = height;
    data.Stride = width * 4;
    data.PixelFormat = PixelFormat32bppPARGB;
    data.Scan0 = pixels.Pixels.data();
    Gdiplus::Rect all(0, 0, width, height);
    // ImageLockModeUserInputBuf makes GDI+ write the converted pixels into Scan0, which is the
    // vector, so only the unlock remains afterwards.
    if (source->LockBits(&all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf, PixelFormat32bppPARGB,
                         &data) != Gdiplus::Ok)
        return nullptr;
    source->UnlockBits(&data);
    return std::make_unique<TPicturePixels>(std::move(pixels));
}

TPremultipliedPixels TPicturePixels::Render(int width, int height) const
{
    // At the stored size, a copy of the stored pixels is returned without drawing.
    if (width == FPixels.Width && height == FPixels.Height)
        return FPixels;
    TPremultipliedPixels result;
    // A side of zero or below gives an empty result with width and height zero.
    if (width <= 0 || height <= 0)
        return result;
    result.Width = width;
    result.Height = height;
    result.Pixels.assign(static_cast<std::size_t>(width) * height, 0);
    auto target = WrapPixels(result);
    Gdiplus::Graphics graphics(target.get());
    // SourceCopy stores the scaled pixels as they are, instead of blending them over the zeroed
    // target.
    graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHighQuality);
    Gdiplus::ImageAttributes attributes;
    attributes.SetWrapMode(Gdiplus::WrapModeTileFlipXY); // no faded edges
    graphics.DrawImage(FBitmap.get(), Gdiplus::Rect(0, 0, width, height), 0, 0, FPixels.Width, FPixels.Height,
                       Gdiplus::UnitPixel, &attributes);
    // The synchronous flush makes sure drawing into result's buffer is finished before target is
    // destroyed and result is returned.
    graphics.Flush(Gdiplus::FlushIntentionSync);
    return result;
}

void TPicturePixels::Draw(HDC dc, const RECT& destination, const RECT& clip) const
{
    const int width = destination.right - destination.left;
    const int height = destination.bottom - destination.top;
    if (width <= 0 || height <= 0)
        return;
    Gdiplus::Graphics graphics(dc);
    // Only pixels inside clip are touched, even where the destination extends beyond it.
    graphics.SetClip(Gdiplus::Rect(clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top));
    graphics.SetCompositingMode(Gdiplus::CompositingModeSourceOver);
    const bool sameSize = width == FPixels.Width && height == FPixels.Height;
    // At the stored size, nearest-neighbour copies pixels one to one; any other size is resampled
    // bicubically.
    graphics.SetInterpolationMode(sameSize ? Gdiplus::InterpolationModeNearestNeighbor
                                           : Gdiplus::InterpolationModeHighQualityBicubic);
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHighQuality);
    Gdiplus::ImageAttributes attributes;
    attributes.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
    graphics.DrawImage(FBitmap.get(), Gdiplus::Rect(destination.left, destination.top, width, height), 0, 0,
                       FPixels.Width, FPixels.Height, Gdiplus::UnitPixel, &attributes);
}
