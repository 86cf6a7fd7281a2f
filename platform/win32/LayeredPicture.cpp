/*
 * Turns PNG bytes into the whole look of a layered window. The picture is decoded and rendered at
 * a size scaled from the target DPI. The pixels are copied into a top-down 32-bit DIB section
 * selected into a memory DC, which goes with a constant alpha to UpdateLayeredWindow. The RAII
 * wrappers release the DCs, the bitmap and the selection when the function returns, on every early
 * exit too.
 */
#include "platform/win32/LayeredPicture.h"

#include <algorithm>
#include <cstring>

#include "platform/win32/Dpi.h"
#include "platform/win32/GdiPlusImage.h"
#include "platform/win32/Handles.h"

bool ApplyLayeredPicture(HWND window, std::span<const std::uint8_t> png, int constantAlpha, int dpi, int density)
{
    auto picture = TPicturePixels::Decode(png);
    if (!picture || density < 1)
        return false;
    // The DPI at which the picture shows 1:1. Density 2 doubles it, so at that dpi MulDiv keeps
    // the decoded size, and at half of it both sides are halved (rounded).
    const int perDevice = ZvLogicalDpi * density;
    const TPremultipliedPixels pixels =
        picture->Render(MulDiv(picture->Width(), dpi, perDevice), MulDiv(picture->Height(), dpi, perDevice));
    if (pixels.Pixels.empty())
        return false;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = pixels.Width;
    info.bmiHeader.biHeight = -pixels.Height; // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    TWindowDc screen(nullptr);
    TBitmapHandle bitmap(CreateDIBSection(screen.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    TMemoryDc memory(CreateCompatibleDC(screen.Get()));
    if (!bitmap || !bits || !memory)
        return false;
    // The copy relies on Render giving Width × Height 32-bit premultiplied pixels, the size the
    // DIB was created with.
    std::memcpy(bits, pixels.Pixels.data(), pixels.Pixels.size() * sizeof(std::uint32_t));
    TSelectObject selected(memory.Get(), bitmap.Get());

    // UpdateLayeredWindow only works on a window with WS_EX_LAYERED, so the style is added before
    // the call.
    SetWindowLongW(window, GWL_EXSTYLE, GetWindowLongW(window, GWL_EXSTYLE) | WS_EX_LAYERED);
    BLENDFUNCTION blend{AC_SRC_OVER, 0, static_cast<BYTE>(std::clamp(constantAlpha, 0, 255)), AC_SRC_ALPHA};
    SIZE size{pixels.Width, pixels.Height};
    POINT source{0, 0};
    return UpdateLayeredWindow(window, screen.Get(), nullptr, &size, memory.Get(), &source, 0, &blend, ULW_ALPHA) !=
           FALSE;
}
