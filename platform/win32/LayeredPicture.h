// A PNG as the whole look of a layered window (per-pixel alpha).
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>

// Decodes the PNG, draws it at the window's DPI into a 32-bit premultiplied
// bitmap and hands that to UpdateLayeredWindow with the constant alpha
// (0..255). density: the device pixels per logical pixel the picture was
// drawn for (2 for a "2x" drawing, which is then shown 1:1 at 192 DPI and
// scaled down below). The window takes the picture's logical size; its
// top-left stays. False when the bytes are no picture or the system refuses
// the update.
bool ApplyLayeredPicture(HWND window, std::span<const std::uint8_t> png, int constantAlpha, int dpi, int density = 1);
