/*
 * Implements a framework window as a Win32 popup window. The constructor creates it with this
 * object as the creation parameter; WindowProc binds the object at WM_NCCREATE, unbinds it at
 * WM_NCDESTROY and passes other messages through FNet.Answer to HandleMessage, which turns them
 * into IWindowEvents calls and TControlSurface input and painting. Geometry is logical at the
 * interface and converted through the current monitor layout to device pixels at a monitor's DPI.
 * PlaceOnDesk and DpiChanged share FPlacing so that a move onto a monitor of another scale keeps
 * the requested rectangle. FVisible and FState keep the framework's visibility and state apart
 * from the native ones.
 */
#include "platform/win32/Win32Window.h"

#include <windowsx.h>

#include <stdexcept>
#include <utility>

#include "common/PictureDensity.h"
#include "platform/win32/AppIcon.h"
#include "platform/win32/Dpi.h"
#include "platform/win32/Handles.h"
#include "platform/win32/LayeredPicture.h"
#include "platform/win32/Monitors.h"
#include "platform/win32/WindowWords.h"

namespace {

#ifndef WM_DPICHANGED
// The new DPI comes in wParam's words and a suggested window rectangle in lParam.
constexpr UINT WM_DPICHANGED = 0x02E0;
#endif

COLORREF ToColorRef(std::uint32_t rgb)
{
    // 0xRRGGBB into COLORREF, which keeps red in the low byte: 0x112233 gives 0x332211.
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// One window class per form; registered on first use.
std::wstring RegisterFormClass(const std::wstring& requested, WNDPROC procedure)
{
    // Forms without a class name share one default class.
    const std::wstring name = requested.empty() ? std::wstring(L"TZvForm") : requested;
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    // A class that exists keeps the procedure and icon it was first registered with.
    if (GetClassInfoExW(GetModuleHandleW(nullptr), name.c_str(), &existing))
        return name;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    // No small class icon: the system takes one of the resource's sizes.
    windowClass.hIcon = SharedClassIcon();
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = name.c_str();
    // A registration that fails only because the class already exists still counts as success.
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw std::runtime_error("the window class cannot be registered");
    return name;
}

TMouseButton ButtonOf(UINT message)
{
    switch (message) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        return TMouseButton::Right;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        return TMouseButton::Middle;
    default:
        // Up messages also fall here, but HandleMouse passes this only presses.
        return TMouseButton::Left;
    }
}

// Moves the window's own child windows (a browser) to the new scale.
void RescaleChildren(HWND parent, int oldDpi, int newDpi)
{
    std::vector<HWND> children;
    // The list is taken before any child moves, so the walk reads one sibling chain.
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    for (HWND child : children) {
        RECT r;
        GetWindowRect(child, &r);
        // Screen coordinates into the parent's client coordinates, both corners at once.
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        // From 96 to 144 DPI a child at 10,20 of 100 by 50 goes to 15,30 of 150 by 75.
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
    // In the scale of the monitor the window lands on.
    const TMonitorLayout layout = CurrentMonitorLayout();
    const int dpi = layout.DpiOf(params.Bounds);
    RECT area = ToNative(layout.ToDevice(params.Bounds));
    const DWORD style = WS_POPUP | WS_CLIPCHILDREN | StyleBitsOf(params.Traits);
    const DWORD exStyle = ExStyleBitsOf(params.Traits) | (FColorKey ? WS_EX_LAYERED : 0);
    // The handle is not taken from the return value: WM_NCCREATE stores it in FHandle through the
    // this passed last, so a failed creation leaves FHandle empty.
    CreateWindowExW(exStyle, className.c_str(), params.Caption.c_str(), style, area.left, area.top,
                    area.right - area.left, area.bottom - area.top, owner, nullptr, GetModuleHandleW(nullptr), this);
    if (!FHandle)
        throw std::runtime_error("the window cannot be created");
    // Until FReady is set below, WindowProc keeps messages away from HandleMessage, so nothing
    // uses FSurface before it exists.
    FSurface = std::make_unique<TControlSurface>(FHandle.Get(), resources);
    FDpi = ZvDpiForWindow(FHandle.Get());
    // When the window's own DPI is not the one the monitor layout gave, the logical bounds are
    // scaled again with the window's DPI.
    if (FDpi != dpi) {
        area = ZvScaleRect(params.Bounds, FDpi);
        SetWindowPos(FHandle.Get(), nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (FColorKey)
        SetLayeredWindowAttributes(FHandle.Get(), ToColorRef(FColor), 0, LWA_COLORKEY);
    FReady = true;
}

TWin32Window::~TWin32Window()
{
    if (FHandle) {
        // No event reaches a window object that is going away.
        FReady = false;
        // Cleared before the handle is reset, so a message that arrives while it is released finds
        // no object.
        SetWindowLongPtrW(FHandle.Get(), GWLP_USERDATA, 0);
        FHandle.Reset();
    }
}

LRESULT CALLBACK TWin32Window::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    auto* self = reinterpret_cast<TWin32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // WM_NCCREATE comes before WM_CREATE, so every later message finds the object and the
    // constructor finds FHandle set.
    if (message == WM_NCCREATE) {
        self = static_cast<TWin32Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->FHandle.Reset(window);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    // The last message the window gets; Release only lets go of the handle.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->FHandle.Release(); // destroyed by the window system already
        self->FReady = false;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // Before the constructor ends, or after destruction starts, messages take the default path.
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
        // Other SIZE_ codes leave FState as it was.
        if (wParam == SIZE_MINIMIZED)
            FState = TWindowState::Minimized;
        else if (wParam == SIZE_MAXIMIZED)
            FState = TWindowState::Maximized;
        else if (wParam == SIZE_RESTORED)
            FState = TWindowState::Normal;
        // Repaints the whole client at the new size without erasing; WM_ERASEBKGND is suppressed
        // below.
        InvalidateRect(FHandle.Get(), nullptr, FALSE);
        FEvents.OnResize();
        return 0;
    case WM_SYSCOMMAND:
        // Not passed on to DefWindowProcW; the default action happens only through
        // DefaultSysCommand.
        HandleSysCommand(wParam, lParam);
        return 0;
    case WM_TIMER:
        FEvents.OnTimer(static_cast<std::uintptr_t>(wParam));
        return 0;
    case WM_GETMINMAXINFO: {
        auto* native = reinterpret_cast<MINMAXINFO*>(lParam);
        // The maximised size and place are the primary monitor's, whichever
        // monitor the window is on: the system carries them over to it.
        const TMonitorLayout layout = CurrentMonitorLayout();
        TMinMaxInfo info;
        // The system's values go to the handler in logical units and come back to device units of
        // the primary monitor.
        info.MaxSize = layout.PrimarySizeToLogical({native->ptMaxSize.x, native->ptMaxSize.y});
        info.MaxPosition = layout.PrimaryPointToLogical({native->ptMaxPosition.x, native->ptMaxPosition.y});
        FEvents.OnGetMinMaxInfo(info);
        const TSize size = layout.PrimarySizeToDevice(info.MaxSize);
        const TPoint place = layout.PrimaryPointToDevice(info.MaxPosition);
        native->ptMaxSize = {size.Width, size.Height};
        native->ptMaxPosition = {place.X, place.Y};
        return 0;
    }
    case WM_NCHITTEST: {
        // Taken first so HitTestAnswer can fall back to the system's answer.
        const LRESULT systemAnswer = DefWindowProcW(FHandle.Get(), message, wParam, lParam);
        return HitTestAnswer(FEvents.OnHitTest(ScreenPoint(lParam)), systemAnswer);
    }
    case WM_CLOSE:
        // A throwing OnClose ends this in FNet.Answer before DestroyWindow, so the window stays.
        FEvents.OnClose();
        // The window stays this object's until WM_NCDESTROY: the messages of
        // its destruction still name it.
        if (FHandle)
            DestroyWindow(FHandle.Get());
        return 0;
    // Double clicks arrive because the class has CS_DBLCLKS.
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        HandleMouse(message, lParam);
        return 0;
    case WM_MOUSEMOVE:
        FSurface->MouseMove(ClientPoint(lParam));
        return 0;
    case WM_MOUSELEAVE:
        FSurface->MouseLeft();
        return 0;
    case WM_CAPTURECHANGED:
        // Capture moving to another window ends the surface's capture; capture taken by this
        // window itself does not.
        if (reinterpret_cast<HWND>(lParam) != FHandle.Get())
            FSurface->CaptureLost();
        return 0;
    case WM_SETCURSOR:
        // Only for the client area of this window itself; TRUE stops DefWindowProcW from setting
        // the class arrow.
        if (LOWORD(lParam) == HTCLIENT && reinterpret_cast<HWND>(wParam) == FHandle.Get()) {
            POINT cursor;
            GetCursorPos(&cursor);
            ScreenToClient(FHandle.Get(), &cursor);
            if (FSurface->SetCursorAt(ZvUnscalePoint(cursor, Dpi())))
                return TRUE;
        }
        break;
    case WM_SHOWWINDOW:
        // Unless the handler claims it, the default showing goes on.
        if (FEvents.OnShowWindowMessage(wParam != FALSE))
            return 0;
        break;
    case WM_ERASEBKGND:
        // Paint fills the whole background in its buffer, so erasing here would only flicker.
        return 1;
    case WM_PAINT:
        Paint();
        return 0;
    case WM_DPICHANGED:
        DpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    default:
        // Answered with 0 even when TrayPressOf finds no button.
        if (message == WM_TRAYICON) {
            if (const auto button = TrayPressOf(lParam))
                FEvents.OnTrayIcon(*button);
            return 0;
        }
        // Message numbers made by RequestMessage in PostRequest come back here as requests.
        if (const auto request = RequestOf(message)) {
            FEvents.OnPostedRequest(*request);
            return 0;
        }
        break;
    }
    return DefWindowProcW(FHandle.Get(), message, wParam, lParam);
}

void TWin32Window::HandleSysCommand(WPARAM wParam, LPARAM lParam)
{
    const TSysCommand command = SysCommandOf(wParam);
    // Commands may nest (a close from inside a move loop): each keeps its own words.
    const std::optional<TSysCommandInFlight> outer =
        std::exchange(FSysCommand, TSysCommandInFlight{command, wParam, lParam});
    try {
        FEvents.OnSysCommand(command);
    } catch (...) {
        FSysCommand = outer;
        throw;
    }
    FSysCommand = outer;
}

bool TWin32Window::HandleMouse(UINT message, LPARAM lParam)
{
    const TPoint client = ClientPoint(lParam);
    // A control of the surface takes the click first; otherwise only presses reach OnMouseDown.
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
    HDC dc = BeginPaint(FHandle.Get(), &paint);
    if (!dc)
        return;
    RECT client;
    GetClientRect(FHandle.Get(), &client);
    // The whole client area is drawn off screen and only the dirty rectangle is copied, so the
    // window never shows a half-drawn frame.
    TMemoryDc memory(CreateCompatibleDC(dc));
    TBitmapHandle buffer(CreateCompatibleBitmap(dc, client.right, client.bottom));
    // When the memory DC or the bitmap cannot be made, nothing is drawn for this paint.
    if (memory && buffer) {
        TSelectObject selected(memory.Get(), buffer.Get());
        TBrushHandle brush(CreateSolidBrush(ToColorRef(FColor)));
        FillRect(memory.Get(), &client, brush.Get());
        // The surface draws in device pixels at the window's DPI.
        FSurface->Paint(memory.Get(), Dpi());
        const RECT& dirty = paint.rcPaint;
        BitBlt(dc, dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top, memory.Get(), dirty.left,
               dirty.top, SRCCOPY);
    }
    EndPaint(FHandle.Get(), &paint);
}

void TWin32Window::DpiChanged(int dpi, const RECT& suggested)
{
    const int previous = FDpi;
    // FDpi keeps the last scale this object took, the previous one for the next change.
    FDpi = dpi;
    // A move of ours to a monitor of another scale already has its place.
    const RECT place = FPlacing ? *FPlacing : suggested;
    SetWindowPos(FHandle.Get(), nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // A previous DPI of 0 would divide by zero in MulDiv; from 96 to 120 a child at 40 moves to
    // 50.
    if (previous > 0 && previous != dpi)
        RescaleChildren(FHandle.Get(), previous, dpi);
    ApplyLayered(dpi);
    FSurface->DpiChanged();
    // Icons are loaded again only after they have been set once.
    if (FIconLarge)
        SetApplicationIcons(dpi);
    InvalidateRect(FHandle.Get(), nullptr, FALSE);
}

int TWin32Window::Dpi() const
{
    // Read live from the window; without one, the system DPI.
    return FHandle.Get() ? ZvDpiForWindow(FHandle.Get()) : ZvSystemDpi();
}

TPoint TWin32Window::ClientPoint(LPARAM lParam) const
{
    return ZvUnscalePoint(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, Dpi());
}

TPoint TWin32Window::ScreenPoint(LPARAM lParam) const
{
    // Signed 16-bit coordinates: a second monitor left of the first is negative.
    return FromWindowOffset(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
}

TPoint TWin32Window::FromWindowOffset(POINT device) const
{
    // Measured from the window's corner in the window's scale, so that a
    // point of the window is inside Bounds() whichever monitor it is over.
    RECT r{};
    if (FHandle)
        GetWindowRect(FHandle.Get(), &r);
    const TRect bounds = CurrentMonitorLayout().ToLogical(ToGeometry(r));
    const int dpi = Dpi();
    // The device offset from the window's corner is unscaled with the window's DPI and added to
    // the logical corner, so one conversion serves the whole window.
    return {bounds.Left + ZvUnscale(device.x - r.left, dpi), bounds.Top + ZvUnscale(device.y - r.top, dpi)};
}

void TWin32Window::PlaceOnDesk(const TRect& device, int dpi, HWND after, UINT flags)
{
    // Where the monitor's scale is not the window's, the system's change of
    // scale keeps this place and size.
    const RECT r = ToNative(device);
    if (dpi != Dpi()) {
        // Without SWP_NOSIZE the device size is applied as well, and FPlacing hands the rectangle
        // to DpiChanged.
        flags &= ~static_cast<UINT>(SWP_NOSIZE);
        FPlacing = r;
    }
    SetWindowPos(FHandle.Get(), after, r.left, r.top, r.right - r.left, r.bottom - r.top, flags);
    // Cleared after the call, so a change of scale from the user dragging the window takes the
    // suggested rectangle.
    FPlacing.reset();
}

TNativeHandle TWin32Window::Handle() const
{
    return reinterpret_cast<TNativeHandle>(FHandle.Get());
}

TRect TWin32Window::Bounds() const
{
    RECT r{};
    if (FHandle)
        GetWindowRect(FHandle.Get(), &r);
    // Without a window the zero rectangle is still converted.
    return CurrentMonitorLayout().ToLogical(ToGeometry(r));
}

void TWin32Window::SetBounds(const TRect& bounds)
{
    // In the scale of the monitor the window lands on.
    const TMonitorLayout layout = CurrentMonitorLayout();
    PlaceOnDesk(layout.ToDevice(bounds), layout.DpiOf(bounds), nullptr, SWP_NOZORDER | SWP_NOACTIVATE);
}

TSize TWin32Window::ClientSize() const
{
    RECT r{};
    if (FHandle)
        GetClientRect(FHandle.Get(), &r);
    const int dpi = Dpi();
    // The client rectangle starts at 0,0, so right and bottom are its size.
    return {ZvUnscale(r.right, dpi), ZvUnscale(r.bottom, dpi)};
}

void TWin32Window::MoveTo(TPoint topLeft)
{
    const TMonitorLayout layout = CurrentMonitorLayout();
    const TRect bounds = Bounds();
    const TRect moved = TRect::FromSize(topLeft.X, topLeft.Y, bounds.Width(), bounds.Height());
    // HWND_TOP without SWP_NOZORDER or SWP_NOACTIVATE raises and activates the window.
    PlaceOnDesk(layout.ToDevice(moved), layout.DpiOf(moved), HWND_TOP, SWP_NOSIZE);
}

void TWin32Window::PlaceTopmost(TPoint topLeft, TTopmostPlacement placement)
{
    UINT flags = SWP_NOSIZE | SWP_NOACTIVATE;
    // With SWP_NOZORDER the HWND_TOPMOST below has no effect.
    if (!placement.AboveOthers)
        flags |= SWP_NOZORDER;
    if (placement.Show)
        flags |= SWP_SHOWWINDOW;
    // Placed against the point (a work area's corner): by the monitor holding it.
    const TMonitorLayout layout = CurrentMonitorLayout();
    const TRect bounds = Bounds();
    // The point decides the monitor, so its DPI is the one used.
    PlaceOnDesk(layout.PlaceAt(topLeft, {bounds.Width(), bounds.Height()}), layout.DpiAt(topLeft), HWND_TOPMOST, flags);
}

void TWin32Window::Show()
{
    // A closed window runs no show handler.
    if (!FHandle)
        return;
    // FVisible is the framework's view; RawShow does not change it.
    if (FVisible) {
        // Already shown through the framework: only brought to the front.
        SetWindowPos(FHandle.Get(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        return;
    }
    FVisible = true;
    FEvents.OnShow();
    // The show handler may have hidden or closed the window.
    if (!FHandle || !FVisible)
        return;
    // FState comes from the last WM_SIZE or SetState, so a window hidden while maximised shows
    // maximised again.
    switch (FState) {
    case TWindowState::Minimized:
        ShowWindow(FHandle.Get(), SW_SHOWMINIMIZED);
        break;
    case TWindowState::Maximized:
        ShowWindow(FHandle.Get(), SW_SHOWMAXIMIZED);
        break;
    case TWindowState::Normal:
        ShowWindow(FHandle.Get(), SW_SHOWNORMAL);
        break;
    }
}

void TWin32Window::Hide()
{
    // Cleared even without a window, so a later Show runs OnShow again.
    FVisible = false;
    if (FHandle)
        ShowWindow(FHandle.Get(), SW_HIDE);
}

void TWin32Window::RawShow(TRawShow command)
{
    // No OnShow and no FVisible change: only the native window is shown or hidden.
    switch (command) {
    case TRawShow::Hide:
        ShowWindow(FHandle.Get(), SW_HIDE);
        break;
    case TRawShow::ShowNormal:
        ShowWindow(FHandle.Get(), SW_SHOWNORMAL);
        break;
    case TRawShow::ShowNoActivate:
        ShowWindow(FHandle.Get(), SW_SHOWNA);
        break;
    }
}

bool TWin32Window::NativeVisible() const
{
    return FHandle.Get() && IsWindowVisible(FHandle.Get());
}

TWindowState TWin32Window::State() const
{
    // A hidden window reports the state it will show in, not the native one.
    if (FHandle.Get() && IsWindowVisible(FHandle.Get())) {
        if (IsIconic(FHandle.Get()))
            return TWindowState::Minimized;
        if (IsZoomed(FHandle.Get()))
            return TWindowState::Maximized;
        return TWindowState::Normal;
    }
    return FState;
}

void TWin32Window::SetState(TWindowState state)
{
    // Kept first, so a hidden window takes it when Show runs.
    FState = state;
    if (!FHandle || !IsWindowVisible(FHandle.Get()) || State() == state)
        return;
    switch (state) {
    case TWindowState::Minimized:
        ShowWindow(FHandle.Get(), SW_MINIMIZE);
        break;
    case TWindowState::Maximized:
        ShowWindow(FHandle.Get(), SW_MAXIMIZE);
        break;
    case TWindowState::Normal:
        ShowWindow(FHandle.Get(), SW_RESTORE);
        break;
    }
}

void TWin32Window::SetCaption(const std::wstring& caption)
{
    SetWindowTextW(FHandle.Get(), caption.c_str());
}

std::wstring TWin32Window::Caption() const
{
    if (!FHandle)
        return {};
    // One more for the terminating null; the string is then cut to the count actually copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(FHandle.Get())) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(FHandle.Get(), text.data(), static_cast<int>(text.size()))));
    return text;
}

void TWin32Window::SetIconFromApplication()
{
    SetApplicationIcons(Dpi());
}

void TWin32Window::SetApplicationIcons(int dpi)
{
    // At the sizes of the window's DPI; set again when that changes.
    TIconHandle large = LoadApplicationIcon(TIconSize::Large, dpi);
    TIconHandle small = LoadApplicationIcon(TIconSize::Small, dpi);
    SendMessageW(FHandle.Get(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large.Get()));
    SendMessageW(FHandle.Get(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.Get()));
    // The icons the window showed until now are destroyed here.
    FIconLarge = std::move(large);
    FIconSmall = std::move(small);
}

TWindowTraits TWin32Window::Traits() const
{
    return TraitsOf(static_cast<DWORD>(GetWindowLongW(FHandle.Get(), GWL_STYLE)),
                    static_cast<DWORD>(GetWindowLongW(FHandle.Get(), GWL_EXSTYLE)));
}

void TWin32Window::SetTraits(const TWindowTraits& traits)
{
    if (!FHandle)
        return;
    // Only the bits the traits stand for change; a word already right is left alone.
    const DWORD style = static_cast<DWORD>(GetWindowLongW(FHandle.Get(), GWL_STYLE));
    // Bits outside TraitStyleBits, such as WS_POPUP and WS_CLIPCHILDREN, stay as they are.
    const DWORD newStyle = (style & ~TraitStyleBits) | StyleBitsOf(traits);
    if (newStyle != style)
        SetWindowLongW(FHandle.Get(), GWL_STYLE, static_cast<LONG>(newStyle));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(FHandle.Get(), GWL_EXSTYLE));
    const DWORD newExStyle = (exStyle & ~TraitExStyleBits) | ExStyleBitsOf(traits);
    if (newExStyle != exStyle)
        SetWindowLongW(FHandle.Get(), GWL_EXSTYLE, static_cast<LONG>(newExStyle));
}

bool TWin32Window::SetLayeredPicture(std::span<const std::uint8_t> png, int constantAlpha)
{
    // The two sources exclude each other; the one cleared here lets ApplyLayered take the bytes.
    FLayeredResources = nullptr;
    FLayeredName.clear();
    FLayeredPng.assign(png.begin(), png.end());
    FLayeredAlpha = constantAlpha;
    return ApplyLayered(Dpi());
}

bool TWin32Window::SetLayeredPictureResource(const IResources& resources, const std::string& name, int constantAlpha)
{
    FLayeredResources = &resources;
    FLayeredName = name;
    FLayeredPng.clear();
    FLayeredAlpha = constantAlpha;
    return ApplyLayered(Dpi());
}

bool TWin32Window::ApplyLayered(int dpi)
{
    if (!FHandle)
        return false;
    if (FLayeredResources && !FLayeredName.empty()) {
        // A resource picture is chosen per scale percent; given bytes serve every DPI as they are.
        const TPictureChoice choice = ChoosePicture(*FLayeredResources, FLayeredName, ScalePercentOfDpi(dpi));
        return ApplyLayeredPicture(FHandle.Get(), FLayeredResources->Find(choice.Resource), FLayeredAlpha, dpi,
                                   choice.Density);
    }
    return !FLayeredPng.empty() && ApplyLayeredPicture(FHandle.Get(), FLayeredPng, FLayeredAlpha, dpi);
}

void TWin32Window::DefaultSysCommand(TSysCommand command)
{
    // The command being handled keeps the words it came with (the edge of a
    // size loop, the point it was chosen at); another one is made afresh.
    WPARAM word = 0;
    LPARAM point = 0;
    if (FSysCommand && FSysCommand->Command == command) {
        word = FSysCommand->Word;
        point = FSysCommand->Point;
    } else if (const auto made = SysCommandWord(command)) {
        word = *made;
    } else {
        return;
    }
    // The mouse-driven move and size loops take the mouse themselves.
    const WPARAM kind = word & 0xFFF0;
    // The system's move and size loops cannot take the mouse while another capture holds it.
    if ((kind == SC_MOVE || kind == SC_SIZE) && GetCapture())
        ReleaseCapture();
    DefWindowProcW(FHandle.Get(), WM_SYSCOMMAND, word, point);
}

void TWin32Window::SendSysCommand(TSysCommand command)
{
    if (const auto word = SysCommandWord(command))
        SendMessageW(FHandle.Get(), WM_SYSCOMMAND, *word, 0);
}

void TWin32Window::SetForeground()
{
    SetForegroundWindow(FHandle.Get());
}

void TWin32Window::Activate()
{
    SetActiveWindow(FHandle.Get());
}

// Without a window these would make or end a timer of the thread, or post to it.
void TWin32Window::SetTimer(std::uintptr_t id, unsigned milliseconds)
{
    if (FHandle)
        ::SetTimer(FHandle.Get(), id, milliseconds, nullptr);
}

void TWin32Window::KillTimer(std::uintptr_t id)
{
    if (FHandle)
        ::KillTimer(FHandle.Get(), id);
}

void TWin32Window::PostRequest(TWindowRequest request)
{
    // HandleMessage maps the message back with RequestOf.
    if (FHandle)
        PostMessageW(FHandle.Get(), RequestMessage(request), 0, 0);
}

void TWin32Window::Close()
{
    if (FHandle)
        SendMessageW(FHandle.Get(), WM_CLOSE, 0, 0);
}

TPoint TWin32Window::ClientToScreen(TPoint client) const
{
    POINT p = ZvScalePoint(client, Dpi());
    ::ClientToScreen(FHandle.Get(), &p);
    // Client to device pixels, to the screen, then back to logical units through the window's
    // corner.
    return FromWindowOffset(p);
}

IPicture* TWin32Window::AddPicture(const TPictureParams& params)
{
    return FSurface->AddPicture(params);
}

ILabel* TWin32Window::AddLabel(const TLabelParams& params)
{
    return FSurface->AddLabel(params);
}

std::unique_ptr<IWindow> TWin32WindowFactory::NewWindow(const TWindowParams& params, IWindowEvents& events)
{
    // Every window gets the factory's resources and event net.
    return std::make_unique<TWin32Window>(params, events, FResources, FNet);
}
