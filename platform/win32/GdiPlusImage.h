// PNG pictures decoded with GDI+ into premultiplied 32-bit pixels, drawn with
// their alpha at any size.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// GDI+ for the life of the backend.
class TGdiPlusSession {
public:
    TGdiPlusSession();
    ~TGdiPlusSession();
    TGdiPlusSession(const TGdiPlusSession&) = delete;
    TGdiPlusSession& operator=(const TGdiPlusSession&) = delete;
    bool Started() const { return FToken != 0; }

private:
    ULONG_PTR FToken = 0;
};

// Premultiplied pixels, 0xAARRGGBB, rows top-down without padding.
struct TPremultipliedPixels {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;
};

// A decoded picture; keeps its own pixels (no stream stays open).
class TPicturePixels {
public:
    // Nothing when the bytes are not a picture GDI+ can decode.
    static std::unique_ptr<TPicturePixels> Decode(std::span<const std::uint8_t> bytes);
    explicit TPicturePixels(TPremultipliedPixels pixels);
    TPicturePixels(const TPicturePixels&) = delete;
    TPicturePixels& operator=(const TPicturePixels&) = delete;

    int Width() const { return FPixels.Width; }
    int Height() const { return FPixels.Height; }
    // The picture drawn at width x height (high-quality resampling when the
    // size differs), still premultiplied.
    TPremultipliedPixels Render(int width, int height) const;
    // Draws over what the device context holds, blending with the alpha, into
    // the destination rectangle (device pixels); clip limits the drawing.
    void Draw(HDC dc, const RECT& destination, const RECT& clip) const;

private:
    TPremultipliedPixels FPixels;
    std::unique_ptr<Gdiplus::Bitmap> FBitmap; // over FPixels.Pixels
};
