/*
 * Finds the DPI of the system and of a window, and converts between 96-DPI logical pixels and
 * device pixels. The per-DPI user32 functions are looked up by name once, on first use. When they
 * are absent or return zero, the code falls back to the system DPI, then to the screen device
 * context's LOGPIXELSX, and to 96 when even that fails.
 */
#include "platform/win32/Dpi.h"

namespace {

// Loaded by name: the functions exist from Windows 10 1607 on.
using TGetDpiForWindow = UINT(WINAPI*)(HWND);
using TGetDpiForSystem = UINT(WINAPI*)();

template <class TFunction>
TFunction User32Function(const char* name)
{
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 ? reinterpret_cast<TFunction>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

int DeviceContextDpi()
{
    HDC screen = GetDC(nullptr);
    // With no screen DC, or a non-positive answer from it, the logical DPI of 96 is used.
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : ZvLogicalDpi;
    if (screen)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : ZvLogicalDpi;
}

} // namespace

int ZvSystemDpi()
{
    static const TGetDpiForSystem getDpiForSystem = User32Function<TGetDpiForSystem>("GetDpiForSystem");
    if (getDpiForSystem) {
        UINT dpi = getDpiForSystem();
        if (dpi > 0)
            return static_cast<int>(dpi);
    }
    return DeviceContextDpi();
}

int ZvDpiForWindow(HWND window)
{
    static const TGetDpiForWindow getDpiForWindow = User32Function<TGetDpiForWindow>("GetDpiForWindow");
    // A null window skips the per-window query and uses the system DPI.
    if (getDpiForWindow && window) {
        UINT dpi = getDpiForWindow(window);
        if (dpi > 0)
            return static_cast<int>(dpi);
    }
    return ZvSystemDpi();
}

int ZvUnscale(int device, int dpi)
{
    // Widened to 64 bits so that device times 96 cannot overflow int.
    long long scaled = static_cast<long long>(device) * ZvLogicalDpi;
    long long result = scaled / dpi;
    // Integer division truncates toward zero, so a negative value with a remainder is lowered by
    // one to round down. Device -1 at 144 DPI: -96 / 144 is 0, the remainder is nonzero, so the
    // result is -1.
    if (scaled % dpi != 0 && scaled < 0)
        --result;
    return static_cast<int>(result);
}

TPoint ZvUnscalePoint(POINT device, int dpi)
{
    return {ZvUnscale(device.x, dpi), ZvUnscale(device.y, dpi)};
}

POINT ZvScalePoint(TPoint logical, int dpi)
{
    return {ZvScale(logical.X, dpi), ZvScale(logical.Y, dpi)};
}

TRect ZvUnscaleRect(const RECT& device, int dpi)
{
    return {ZvUnscale(device.left, dpi), ZvUnscale(device.top, dpi), ZvUnscale(device.right, dpi),
            ZvUnscale(device.bottom, dpi)};
}

RECT ZvScaleRect(const TRect& logical, int dpi)
{
    return {ZvScale(logical.Left, dpi), ZvScale(logical.Top, dpi), ZvScale(logical.Right, dpi),
            ZvScale(logical.Bottom, dpi)};
}
