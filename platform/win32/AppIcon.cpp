/*
 * Works out the pixel side of the small or large application icon for a DPI and loads the
 * program's icon resource at that side, with the system's default icon as the fallback.
 * GetSystemMetricsForDpi is looked up once and gives the size for the DPI; without it, the size at
 * the system DPI is scaled. SharedClassIcon loads the single shared copy used by window classes.
 */
#include "platform/win32/AppIcon.h"

#include "platform/win32/Dpi.h"

namespace {

// Loaded by name: the function exists from Windows 10 1607 on.
using TGetSystemMetricsForDpi = int(WINAPI*)(int, UINT);

TGetSystemMetricsForDpi LoadGetSystemMetricsForDpi()
{
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 ? reinterpret_cast<TGetSystemMetricsForDpi>(
                        reinterpret_cast<void*>(GetProcAddress(user32, "GetSystemMetricsForDpi")))
                  : nullptr;
}

} // namespace

int ApplicationIconPixels(TIconSize size, int dpi)
{
    // Looked up once per process, on the first call; it stays null where user32 does not export
    // the function.
    static const TGetSystemMetricsForDpi metricsForDpi = LoadGetSystemMetricsForDpi();
    const int metric = size == TIconSize::Small ? SM_CXSMICON : SM_CXICON;
    // A DPI of zero or below means the system DPI.
    if (dpi <= 0)
        dpi = ZvSystemDpi();
    if (metricsForDpi) {
        const int pixels = metricsForDpi(metric, static_cast<UINT>(dpi));
        // A zero result from the per-DPI call also falls through to scaling the system-DPI size.
        if (pixels > 0)
            return pixels;
    }
    // Older systems know only the system DPI's sizes.
    return MulDiv(GetSystemMetrics(metric), dpi, ZvSystemDpi());
}

TIconHandle LoadModuleIcon(HMODULE module, int pixels)
{
    return TIconHandle(
        static_cast<HICON>(LoadImageW(module, AppIconResourceName, IMAGE_ICON, pixels, pixels, LR_DEFAULTCOLOR)));
}

TIconHandle LoadApplicationIcon(TIconSize size, int dpi)
{
    const int pixels = ApplicationIconPixels(size, dpi);
    TIconHandle icon = LoadModuleIcon(GetModuleHandleW(nullptr), pixels);
    if (!icon) // a copy of the system's, at the size
        icon.Reset(static_cast<HICON>(CopyImage(LoadIconW(nullptr, IDI_APPLICATION), IMAGE_ICON, pixels, pixels, 0)));
    return icon;
}

HICON SharedClassIcon()
{
    HICON icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), AppIconResourceName, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
    // The fallback is the system's shared icon, which the caller must not destroy.
    return icon ? icon : LoadIconW(nullptr, IDI_APPLICATION);
}
