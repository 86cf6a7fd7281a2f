/*
 * Gathers the monitors the system reports now into TMonitorFacts and hands them to TMonitorLayout.
 * Each monitor's DPI comes from GetDpiForMonitor when the system has it, else from the system DPI.
 * When enumeration yields no monitor, one primary screen is built from the system metrics.
 */
#include "platform/win32/Monitors.h"

#include <utility>
#include <vector>

#include "platform/win32/Dpi.h"

namespace {

// shcore.dll's GetDpiForMonitor, loaded by name: it exists from Windows 8.1 on.
using TGetDpiForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
constexpr int MonitorEffectiveDpi = 0; // MDT_EFFECTIVE_DPI

TGetDpiForMonitor LoadGetDpiForMonitor()
{
    // An already loaded shcore is reused; otherwise it is loaded only from the system directory.
    // Any failure gives null, which ZvDpiForMonitor reads as "use the system DPI".
    HMODULE shcore = GetModuleHandleW(L"shcore.dll");
    if (!shcore)
        shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return shcore ? reinterpret_cast<TGetDpiForMonitor>(
                        reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                  : nullptr;
}

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM context)
{
    auto& monitors = *reinterpret_cast<std::vector<TMonitorFacts>*>(context);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    // A monitor whose info cannot be read is skipped. Returning TRUE keeps the enumeration going.
    if (GetMonitorInfoW(monitor, &info))
        monitors.push_back({ToGeometry(info.rcMonitor), ToGeometry(info.rcWork), ZvDpiForMonitor(monitor),
                            (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
    return TRUE;
}

} // namespace

int ZvDpiForMonitor(HMONITOR monitor)
{
    // shcore stays loaded for the process's life once asked for.
    static const TGetDpiForMonitor getDpiForMonitor = LoadGetDpiForMonitor();
    UINT x = 0, y = 0;
    // A failed call, a null monitor or a zero DPI falls back to the system DPI; only the
    // horizontal DPI is used.
    if (getDpiForMonitor && monitor && SUCCEEDED(getDpiForMonitor(monitor, MonitorEffectiveDpi, &x, &y)) && x > 0)
        return static_cast<int>(x);
    return ZvSystemDpi();
}

TMonitorLayout CurrentMonitorLayout()
{
    std::vector<TMonitorFacts> monitors;
    EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    if (monitors.empty()) {
        const TRect screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        RECT work{};
        if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
            work = ToNative(screen);
        monitors.push_back({screen, ToGeometry(work), ZvSystemDpi(), true});
    }
    return TMonitorLayout(std::move(monitors));
}
