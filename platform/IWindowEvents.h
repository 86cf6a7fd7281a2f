// What a window tells its logic class: the events the backend turns native
// messages into, on the GUI thread, and the small value types they carry.
#pragma once

#include <cstdint>

#include "platform/Geometry.h"

// An opaque native window identity (HWND on Windows, a GtkWidget*/GdkWindow* on
// Linux); only compared, never dereferenced by the logic.
using TNativeHandle = std::uintptr_t;

enum class TWindowState { Normal, Minimized, Maximized };

enum class TMouseButton { Left, Right, Middle };

// A message taken from the GUI thread's queue (the input bridge sees these).
struct TQueuedMessage {
    TNativeHandle Window = 0;
    std::uint32_t Message = 0;
    std::uint32_t WParam = 0;
    std::uint32_t LParam = 0;
};

// The largest size and its place that a maximised window takes.
struct TMinMaxInfo {
    TSize MaxSize;
    TPoint MaxPosition;
};

// Events of a window; the logic class overrides what it handles.
class IWindowEvents {
public:
    virtual ~IWindowEvents() = default;
    // The framework's show: the visible flag went from false to true through
    // IWindow::Show(). Raw shows (TRawShow) and restores never call it.
    virtual void OnShow() {}
    // A close was asked for (IWindow::Close, Alt+F4, close from the taskbar
    // menu). The backend destroys the native window afterwards; the logic
    // releases its object through the GUI dispatcher, not inside this call.
    virtual void OnClose() {}
    virtual void OnMove() {}
    virtual void OnResize() {}
    // A system command (minimise, maximise, move, close, the program's own
    // SC_TOTRAY). The handler passes what it does not take to
    // IWindow::DefaultSysCommand.
    virtual void OnSysCommand(std::uint32_t wParam, std::uint32_t lParam) { (void)wParam; (void)lParam; }
    // A mouse press on a tray icon this window owns; mouseMessage is 513 (left), 516 (right), ...
    virtual void OnTrayIcon(std::uint32_t mouseMessage) { (void)mouseMessage; }
    // A timer set with IWindow::SetTimer is due.
    virtual void OnTimer(std::uintptr_t id) { (void)id; }
    // A mouse press on the window's own surface (not on a control or browser).
    virtual void OnMouseDown(TMouseButton button, TPoint client) { (void)button; (void)client; }
    // Which part of the window a screen point is on (client, an edge to resize
    // by, ...), given the system's own answer; WinConst::Ht* values.
    virtual int OnHitTest(TPoint screen, int defaultResult) { (void)screen; return defaultResult; }
    // The window is about to be maximised: the handler may change where and how large.
    virtual void OnGetMinMaxInfo(TMinMaxInfo& info) { (void)info; }
    // A message posted with IWindow::PostToSelf, taken from the queue later.
    virtual void OnPostedMessage(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam)
    {
        (void)message; (void)wParam; (void)lParam;
    }
    // The window system is about to show (true) or hide (false) the window.
    // Returning true drops the change: neither the window's own handling nor
    // the system's default sees it.
    virtual bool OnShowWindowMessage(bool show) { (void)show; return false; }
};
