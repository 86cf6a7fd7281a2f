/*
 * Creates and places the child window a hosted browser lives in. It registers its window class
 * once per module instance and scales the 96-DPI bounds with the parent's DPI on each call. The
 * window procedure first hands every message to the failure face attached to the window, if there
 * is one, and only messages the face does not handle reach the loading sign and default handling.
 * The sign keeps no state of its own: the window text is the sign. ShowBrowserHostSign sets the
 * text, WM_SETTEXT repaints, and painting and erasing are taken over while the text is non-empty.
 */
#include "platform/win32/browser/BrowserHostWindow.h"

#include "platform/win32/Dpi.h"
#include "platform/win32/Handles.h"
#include "platform/win32/browser/BrowserFailureFace.h"

namespace {

// RegisterHostClass looks this name up before registering, so all host windows of one module share
// a single registration.
constexpr wchar_t HostClassName[] = L"ZvBrowserHost";

// The sign's text is the host window's own text: nothing else to keep.
bool SignShown(HWND window)
{
    // An empty text hides the sign, which lets the default erase and painting run again.
    return GetWindowTextLengthW(window) > 0;
}

void PaintSign(HWND window)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    // The whole client area is filled here because WM_ERASEBKGND is skipped while the sign is
    // shown.
    const TBrushHandle back(CreateSolidBrush(RGB(0x12, 0x1b, 0x33)));
    FillRect(dc, &client, back.Get());

    const int dpi = ZvDpiForWindow(window);
    // The ring is centred horizontally and raised 14 logical pixels above the middle to leave room
    // for the text beneath it. For example, a 400x300 client at 96 DPI puts the centre at (200,
    // 136).
    const int cx = (client.left + client.right) / 2;
    const int cy = (client.top + client.bottom) / 2 - ZvScale(14, dpi);
    const int radius = ZvScale(15, dpi);
    const TPenHandle ring(CreatePen(PS_SOLID, ZvScale(3, dpi), RGB(0xf3, 0xd4, 0x88)));
    {
        const TSelectObject pen(dc, ring.Get());
        const TSelectObject brush(dc, GetStockObject(NULL_BRUSH));
        // Only part of the circle is drawn: the arc between the radials through its right-most and
        // top-most points, in the device context's arc direction.
        Arc(dc, cx - radius, cy - radius, cx + radius, cy + radius, cx + radius, cy, cx, cy - radius);
    }

    // Text longer than 127 characters is cut to fit the buffer, and GetWindowTextW still
    // null-terminates it.
    wchar_t text[128] = {};
    GetWindowTextW(window, text, 128);
    const TFontHandle font(CreateFontW(-ZvScale(13, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH,
                                       L"Microsoft YaHei"));
    {
        const TSelectObject selected(dc, font.Get());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0xc9, 0xd0, 0xe4));
        // The line starts 12 logical pixels below the ring's bottom edge, and DT_SINGLELINE keeps
        // it from wrapping.
        RECT line{client.left, cy + radius + ZvScale(12, dpi), client.right, client.bottom};
        DrawTextW(dc, text, -1, &line, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    }
    EndPaint(window, &paint);
}

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // The face sees each message before the sign does, so while the face is shown its painting
    // wins.
    if (TBrowserFailureFace* face = TBrowserFailureFace::Of(window))
        if (face->HostMessage(message, wParam, lParam, result))
            return result;
    if (message == WM_PAINT && SignShown(window)) {
        PaintSign(window);
        return 0;
    }
    // Returning 1 reports the background as erased, so the class's white brush is not painted
    // under the dark fill.
    if (message == WM_ERASEBKGND && SignShown(window))
        return 1;
    // Any change of text, including clearing it, invalidates and erases the whole window, so the
    // sign appears or vanishes at once.
    if (message == WM_SETTEXT) {
        const LRESULT result = DefWindowProcW(window, message, wParam, lParam);
        InvalidateRect(window, nullptr, TRUE);
        return result;
    }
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
    // A class that is already registered is reused, and a concurrent registration is covered by
    // accepting ERROR_CLASS_ALREADY_EXISTS.
    if (GetClassInfoExW(instance, HostClassName, &windowClass))
        return true;
    windowClass.lpfnWndProc = HostWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    windowClass.lpszClassName = HostClassName;
    return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

RECT DeviceRect(HWND parent, const TRect& bounds)
{
    return ZvScaleRect(bounds, ZvDpiForWindow(parent));
}

} // namespace

TWindowHandle NewBrowserHostWindow(HWND parent, const TRect& bounds)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    // A null parent or a failed registration yields an empty handle; a failed CreateWindowExW
    // yields a handle to null.
    if (!parent || !RegisterHostClass(instance))
        return {};
    RECT device = DeviceRect(parent, bounds);
    return TWindowHandle(CreateWindowExW(
        0, HostClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, device.left, device.top,
        device.right - device.left, device.bottom - device.top, parent, nullptr, instance, nullptr));
}

RECT PlaceBrowserHostWindow(HWND host, const TRect& bounds)
{
    // The parent's DPI is read at every call, so the same logical bounds are rescaled after a DPI
    // change.
    RECT device = DeviceRect(GetParent(host), bounds);
    MoveWindow(host, device.left, device.top, device.right - device.left, device.bottom - device.top, TRUE);
    RECT client{};
    GetClientRect(host, &client);
    return client;
}

void ShowBrowserHostSign(HWND host, const std::wstring& text)
{
    // A null host is ignored.
    if (host)
        SetWindowTextW(host, text.c_str());
}

bool BrowserHostSignShown(HWND host)
{
    return host && SignShown(host);
}
