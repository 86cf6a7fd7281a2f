#include "platform/win32/Win32Window.h"

#include <windowsx.h>

#include <stdexcept>

#include "platform/WinConst.h"
#include "platform/win32/AppIcon.h"
#include "platform/win32/Dpi.h"
#include "platform/win32/Handles.h"
#include "platform/win32/LayeredPicture.h"

namespace {

#ifndef WM_DPICHANGED
constexpr UINT WM_DPICHANGED = 0x02E0;
#endif

COLORREF ToColorRef(std::uint32_t rgb)
{
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// One window class per form; registered on first use.
std::wstring RegisterFormClass(const std::wstring& requested, WNDPROC procedure)
{
    const std::wstring name = requested.empty() ? std::wstring(L"TZvForm") : requested;
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    if (GetClassInfoExW(GetModuleHandleW(nullptr), name.c_str(), &existing))
        return name;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = LoadApplicationIcon(TIconSize::Large);
    windowClass.hIconSm = LoadApplicationIcon(TIconSize::Small);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = name.c_str();
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw std::runtime_error("the window class cannot be registered");
    return name;
}

TMouseButton ButtonOf(UINT message)
{
    switch (message) {
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: return TMouseButton::Right;
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: return TMouseButton::Middle;
    default: return TMouseButton::Left;
    }
}

// Moves the window's own child windows (a browser) to the new scale.
void RescaleChildren(HWND parent, int oldDpi, int newDpi)
{
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    for (HWND child : children) {
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        SetWindowPos(child, nullptr, MulDiv(r.left, newDpi, oldDpi), MulDiv(r.top, newDpi, oldDpi),
                     MulDiv(r.right - r.left, newDpi, oldDpi), MulDiv(r.bottom - r.top, newDpi, oldDpi),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

} // namespace

TWin32Window::TWin32Window(const TWindowParams& params, IWindowEvents& events, IResources& resources, TEventNet net)
    : FEvents(events), FNet(net), FColor(params.Color), FColorKey(params.ColorKeyTransparent)
{
    const std::wstring className = RegisterFormClass(params.ClassName, &TWin32Window::WindowProc);
    // An owned window stays above its owner and hides with it; the desktop as
    // parent makes an independent top-level window.
    HWND owner = params.Owner && !params.DesktopParent ? reinterpret_cast<HWND>(params.Owner->Handle()) : nullptr;
    int dpi = owner ? ZvDpiForWindow(owner) : ZvSystemDpi();
    RECT area = ZvScaleRect(params.Bounds, dpi);
    const DWORD style = WS_POPUP | WS_CLIPCHILDREN | (params.Style & ~WS_VISIBLE);
    const DWORD exStyle = params.ExStyle | (FColorKey ? WS_EX_LAYERED : 0);
    CreateWindowExW(exStyle, className.c_str(), params.Caption.c_str(), style, area.left, area.top,
                    area.right - area.left, area.bottom - area.top, owner, nullptr, GetModuleHandleW(nullptr), this);
    if (!FHandle)
        throw std::runtime_error("the window cannot be created");
    FSurface = std::make_unique<TControlSurface>(FHandle, resources);
    FDpi = ZvDpiForWindow(FHandle);
    if (FDpi != dpi) {
        area = ZvScaleRect(params.Bounds, FDpi);
        SetWindowPos(FHandle, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (FColorKey)
        SetLayeredWindowAttributes(FHandle, ToColorRef(FColor), 0, LWA_COLORKEY);
    FReady = true;
}

TWin32Window::~TWin32Window()
{
    if (FHandle) {
        // No event reaches a window object that is going away.
        FReady = false;
        SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
        DestroyWindow(FHandle);
        FHandle = nullptr;
    }
}

LRESULT CALLBACK TWin32Window::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    auto* self = reinterpret_cast<TWin32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        self = static_cast<TWin32Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->FHandle = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->FHandle = nullptr;
        self->FReady = false;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (!self->FReady)
        return DefWindowProcW(window, message, wParam, lParam);
    // After an error the message counts as handled (a close that failed keeps the window).
    return self->FNet.Answer([&] { return self->HandleMessage(message, wParam, lParam); }, LRESULT{0});
}

LRESULT TWin32Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOVE:
        FEvents.OnMove();
        return 0;
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED)
            FState = TWindowState::Minimized;
        else if (wParam == SIZE_MAXIMIZED)
            FState = TWindowState::Maximized;
        else if (wParam == SIZE_RESTORED)
            FState = TWindowState::Normal;
        InvalidateRect(FHandle, nullptr, FALSE);
        FEvents.OnResize();
        return 0;
    case WM_SYSCOMMAND:
        FEvents.OnSysCommand(static_cast<std::uint32_t>(wParam), static_cast<std::uint32_t>(lParam));
        return 0;
    case WM_TIMER:
        FEvents.OnTimer(static_cast<std::uintptr_t>(wParam));
        return 0;
    case WM_GETMINMAXINFO: {
        auto* native = reinterpret_cast<MINMAXINFO*>(lParam);
        const int dpi = Dpi();
        TMinMaxInfo info;
        info.MaxSize = {ZvUnscale(native->ptMaxSize.x, dpi), ZvUnscale(native->ptMaxSize.y, dpi)};
        info.MaxPosition = ZvUnscalePoint(native->ptMaxPosition, dpi);
        FEvents.OnGetMinMaxInfo(info);
        native->ptMaxSize = {ZvScale(info.MaxSize.Width, dpi), ZvScale(info.MaxSize.Height, dpi)};
        native->ptMaxPosition = ZvScalePoint(info.MaxPosition, dpi);
        return 0;
    }
    case WM_NCHITTEST: {
        const int defaultResult = static_cast<int>(DefWindowProcW(FHandle, message, wParam, lParam));
        return FEvents.OnHitTest(ScreenPoint(lParam), defaultResult);
    }
    case WM_CLOSE:
        FEvents.OnClose();
        if (FHandle)
            DestroyWindow(FHandle);
        return 0;
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK:
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP:
        HandleMouse(message, lParam);
        return 0;
    case WM_MOUSEMOVE:
        FSurface->MouseMove(ClientPoint(lParam));
        return 0;
    case WM_MOUSELEAVE:
        FSurface->MouseLeft();
        return 0;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) != FHandle)
            FSurface->CaptureLost();
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT && reinterpret_cast<HWND>(wParam) == FHandle) {
            POINT cursor;
            GetCursorPos(&cursor);
            ScreenToClient(FHandle, &cursor);
            if (FSurface->SetCursorAt(ZvUnscalePoint(cursor, Dpi())))
                return TRUE;
        }
        break;
    case WM_SHOWWINDOW:
        if (FEvents.OnShowWindowMessage(wParam != FALSE))
            return 0;
        break;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint();
        return 0;
    case WM_DPICHANGED:
        DpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    default:
        if (message == WM_TRAYICON) {
            FEvents.OnTrayIcon(static_cast<std::uint32_t>(lParam));
            return 0;
        }
        if (message >= WM_USER && message <= 0x7FFF) {
            FEvents.OnPostedMessage(message, static_cast<std::uint32_t>(wParam), static_cast<std::uint32_t>(lParam));
            return 0;
        }
        break;
    }
    return DefWindowProcW(FHandle, message, wParam, lParam);
}

bool TWin32Window::HandleMouse(UINT message, LPARAM lParam)
{
    const TPoint client = ClientPoint(lParam);
    if (FSurface->MouseButton(message, client))
        return true;
    const bool press = message != WM_LBUTTONUP && message != WM_RBUTTONUP && message != WM_MBUTTONUP;
    if (press)
        FEvents.OnMouseDown(ButtonOf(message), client);
    return press;
}

void TWin32Window::Paint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(FHandle, &paint);
    if (!dc)
        return;
    RECT client;
    GetClientRect(FHandle, &client);
    TMemoryDc memory(CreateCompatibleDC(dc));
    TBitmapHandle buffer(CreateCompatibleBitmap(dc, client.right, client.bottom));
    if (memory && buffer) {
        TSelectObject selected(memory.Get(), buffer.Get());
        TBrushHandle brush(CreateSolidBrush(ToColorRef(FColor)));
        FillRect(memory.Get(), &client, brush.Get());
        FSurface->Paint(memory.Get(), Dpi());
        const RECT& dirty = paint.rcPaint;
        BitBlt(dc, dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top, memory.Get(), dirty.left,
               dirty.top, SRCCOPY);
    }
    EndPaint(FHandle, &paint);
}

void TWin32Window::DpiChanged(int dpi, const RECT& suggested)
{
    const int previous = FDpi;
    FDpi = dpi;
    SetWindowPos(FHandle, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    if (previous > 0 && previous != dpi)
        RescaleChildren(FHandle, previous, dpi);
    if (!FLayeredPng.empty())
        ApplyLayeredPicture(FHandle, FLayeredPng, FLayeredAlpha, dpi);
    FSurface->DpiChanged();
    InvalidateRect(FHandle, nullptr, FALSE);
}

int TWin32Window::Dpi() const { return FHandle ? ZvDpiForWindow(FHandle) : ZvSystemDpi(); }

TPoint TWin32Window::ClientPoint(LPARAM lParam) const
{
    return ZvUnscalePoint(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, Dpi());
}

TPoint TWin32Window::ScreenPoint(LPARAM lParam) const
{
    // Signed 16-bit coordinates: a second monitor left of the first is negative.
    return ZvUnscalePoint(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, Dpi());
}

TNativeHandle TWin32Window::Handle() const { return reinterpret_cast<TNativeHandle>(FHandle); }

TRect TWin32Window::Bounds() const
{
    RECT r{};
    if (FHandle)
        GetWindowRect(FHandle, &r);
    return ZvUnscaleRect(r, Dpi());
}

void TWin32Window::SetBounds(const TRect& bounds)
{
    const RECT r = ZvScaleRect(bounds, Dpi());
    SetWindowPos(FHandle, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

TSize TWin32Window::ClientSize() const
{
    RECT r{};
    if (FHandle)
        GetClientRect(FHandle, &r);
    const int dpi = Dpi();
    return {ZvUnscale(r.right, dpi), ZvUnscale(r.bottom, dpi)};
}

void TWin32Window::MoveTo(TPoint topLeft)
{
    const POINT p = ZvScalePoint(topLeft, Dpi());
    SetWindowPos(FHandle, HWND_TOP, p.x, p.y, 0, 0, SWP_NOSIZE);
}

void TWin32Window::PlaceTopmost(TPoint topLeft, TTopmostPlacement placement)
{
    const POINT p = ZvScalePoint(topLeft, Dpi());
    UINT flags = SWP_NOSIZE | SWP_NOACTIVATE;
    if (!placement.AboveOthers)
        flags |= SWP_NOZORDER;
    if (placement.Show)
        flags |= SWP_SHOWWINDOW;
    SetWindowPos(FHandle, HWND_TOPMOST, p.x, p.y, 0, 0, flags);
}

void TWin32Window::Show()
{
    // A closed window runs no show handler.
    if (!FHandle)
        return;
    if (FVisible) {
        // Already shown through the framework: only brought to the front.
        SetWindowPos(FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        return;
    }
    FVisible = true;
    FEvents.OnShow();
    // The show handler may have hidden or closed the window.
    if (!FHandle || !FVisible)
        return;
    switch (FState) {
    case TWindowState::Minimized: ShowWindow(FHandle, SW_SHOWMINIMIZED); break;
    case TWindowState::Maximized: ShowWindow(FHandle, SW_SHOWMAXIMIZED); break;
    case TWindowState::Normal: ShowWindow(FHandle, SW_SHOWNORMAL); break;
    }
}

void TWin32Window::Hide()
{
    FVisible = false;
    if (FHandle)
        ShowWindow(FHandle, SW_HIDE);
}

void TWin32Window::RawShow(TRawShow command)
{
    switch (command) {
    case TRawShow::Hide: ShowWindow(FHandle, SW_HIDE); break;
    case TRawShow::ShowNormal: ShowWindow(FHandle, SW_SHOWNORMAL); break;
    case TRawShow::ShowNoActivate: ShowWindow(FHandle, SW_SHOWNA); break;
    }
}

bool TWin32Window::NativeVisible() const { return FHandle && IsWindowVisible(FHandle); }

TWindowState TWin32Window::State() const
{
    if (FHandle && IsWindowVisible(FHandle)) {
        if (IsIconic(FHandle))
            return TWindowState::Minimized;
        if (IsZoomed(FHandle))
            return TWindowState::Maximized;
        return TWindowState::Normal;
    }
    return FState;
}

void TWin32Window::SetState(TWindowState state)
{
    FState = state;
    if (!FHandle || !IsWindowVisible(FHandle) || State() == state)
        return;
    switch (state) {
    case TWindowState::Minimized: ShowWindow(FHandle, SW_MINIMIZE); break;
    case TWindowState::Maximized: ShowWindow(FHandle, SW_MAXIMIZE); break;
    case TWindowState::Normal: ShowWindow(FHandle, SW_RESTORE); break;
    }
}

void TWin32Window::SetCaption(const std::wstring& caption) { SetWindowTextW(FHandle, caption.c_str()); }

std::wstring TWin32Window::Caption() const
{
    if (!FHandle)
        return {};
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(FHandle)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(FHandle, text.data(), static_cast<int>(text.size()))));
    return text;
}

void TWin32Window::SetIconFromApplication()
{
    SendMessageW(FHandle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(LoadApplicationIcon(TIconSize::Large)));
    SendMessageW(FHandle, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(LoadApplicationIcon(TIconSize::Small)));
}

std::uint32_t TWin32Window::Style() const { return static_cast<std::uint32_t>(GetWindowLongW(FHandle, GWL_STYLE)); }

void TWin32Window::SetStyle(std::uint32_t style) { SetWindowLongW(FHandle, GWL_STYLE, static_cast<LONG>(style)); }

std::uint32_t TWin32Window::ExStyle() const { return static_cast<std::uint32_t>(GetWindowLongW(FHandle, GWL_EXSTYLE)); }

void TWin32Window::SetExStyle(std::uint32_t exStyle) { SetWindowLongW(FHandle, GWL_EXSTYLE, static_cast<LONG>(exStyle)); }

bool TWin32Window::SetLayeredPicture(std::span<const std::uint8_t> png, int constantAlpha)
{
    FLayeredPng.assign(png.begin(), png.end());
    FLayeredAlpha = constantAlpha;
    return FHandle && ApplyLayeredPicture(FHandle, FLayeredPng, constantAlpha, Dpi());
}

void TWin32Window::DefaultSysCommand(std::uint32_t wParam, std::uint32_t lParam)
{
    // The mouse-driven move and size loops take the mouse themselves.
    const std::uint32_t command = wParam & 0xFFF0;
    if ((command == SC_MOVE || command == SC_SIZE) && GetCapture())
        ReleaseCapture();
    DefWindowProcW(FHandle, WM_SYSCOMMAND, wParam, static_cast<LPARAM>(static_cast<std::int32_t>(lParam)));
}

void TWin32Window::SendSysCommand(std::uint32_t wParam, std::uint32_t lParam)
{
    SendMessageW(FHandle, WM_SYSCOMMAND, wParam, static_cast<LPARAM>(static_cast<std::int32_t>(lParam)));
}

void TWin32Window::SetForeground() { SetForegroundWindow(FHandle); }

void TWin32Window::Activate() { SetActiveWindow(FHandle); }

// Without a window these would make or end a timer of the thread, or post to it.
void TWin32Window::SetTimer(std::uintptr_t id, unsigned milliseconds)
{
    if (FHandle)
        ::SetTimer(FHandle, id, milliseconds, nullptr);
}

void TWin32Window::KillTimer(std::uintptr_t id)
{
    if (FHandle)
        ::KillTimer(FHandle, id);
}

void TWin32Window::PostToSelf(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam)
{
    if (FHandle)
        PostMessageW(FHandle, message, wParam, static_cast<LPARAM>(static_cast<std::int32_t>(lParam)));
}

void TWin32Window::Close()
{
    if (FHandle)
        SendMessageW(FHandle, WM_CLOSE, 0, 0);
}

TPoint TWin32Window::ClientToScreen(TPoint client) const
{
    const int dpi = Dpi();
    POINT p = ZvScalePoint(client, dpi);
    ::ClientToScreen(FHandle, &p);
    return ZvUnscalePoint(p, dpi);
}

IPicture* TWin32Window::AddPicture(const TPictureParams& params) { return FSurface->AddPicture(params); }

ILabel* TWin32Window::AddLabel(const TLabelParams& params) { return FSurface->AddLabel(params); }

std::unique_ptr<IWindow> TWin32WindowFactory::NewWindow(const TWindowParams& params, IWindowEvents& events)
{
    return std::make_unique<TWin32Window>(params, events, FResources, FNet);
}
