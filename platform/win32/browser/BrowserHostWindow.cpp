#include "platform/win32/browser/BrowserHostWindow.h"

#include "platform/win32/Dpi.h"

namespace {

constexpr wchar_t HostClassName[] = L"ZvBrowserHost";

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CTLCOLORSTATIC) {
        // A message shown in place of the page sits on the page's white.
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterHostClass(HINSTANCE instance)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    if (GetClassInfoExW(instance, HostClassName, &windowClass))
        return true;
    windowClass.lpfnWndProc = HostWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    windowClass.lpszClassName = HostClassName;
    return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

RECT DeviceRect(HWND parent, const TRect& bounds) { return ZvScaleRect(bounds, ZvDpiForWindow(parent)); }

} // namespace

TWindowHandle NewBrowserHostWindow(HWND parent, const TRect& bounds)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    if (!parent || !RegisterHostClass(instance))
        return {};
    RECT device = DeviceRect(parent, bounds);
    return TWindowHandle(CreateWindowExW(0, HostClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                         device.left, device.top, device.right - device.left,
                                         device.bottom - device.top, parent, nullptr, instance, nullptr));
}

RECT PlaceBrowserHostWindow(HWND host, const TRect& bounds)
{
    RECT device = DeviceRect(GetParent(host), bounds);
    MoveWindow(host, device.left, device.top, device.right - device.left, device.bottom - device.top, TRUE);
    RECT client{};
    GetClientRect(host, &client);
    return client;
}
