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

// What a window is among the others besides its place and size. The backend
// keeps what it cannot show as asked and reports it back unchanged.
struct TWindowTraits {
    bool TaskbarButton = false; // a taskbar button even when owned or a tool window
    bool ToolWindow = false;    // no taskbar button, not in the task switcher
    bool KeepAbove = false;     // above every window that does not keep above itself
    bool Layered = false;       // drawn from a per-pixel alpha picture
    bool SystemMenu = false;    // has the window menu (taskbar button's menu, Alt+Space)
    bool Minimizable = false;   // the taskbar button and the window menu minimise it
    bool Maximizable = false;   // the window menu maximises it
    friend bool operator==(const TWindowTraits&, const TWindowTraits&) = default;
};

// A system command: asked for from the window menu, the taskbar, the keyboard,
// or by the program itself.
enum class TSysCommand {
    Minimize,
    Maximize,
    Restore,
    Close,
    Move,        // the keyboard-driven move
    MoveByMouse, // the mouse-driven move loop: the window follows the pointer until release
    ToTray,      // the program's own: hide the window into the tray
    Other,       // one the logic does not name (a size loop, the screen saver, ...)
};

// The program's own requests a window posts to itself, handled after the
// current event has returned.
enum class TWindowRequest {
    ReloadGame, // the game page asked to load the game again
};

// Where a mouse press on a window's edge resizes it; None leaves the answer
// to the window system.
enum class TResizeEdge { None, Right, Bottom, BottomRight };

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
    // to-tray). The handler passes what it does not take to
    // IWindow::DefaultSysCommand.
    virtual void OnSysCommand(TSysCommand command) { (void)command; }
    // A mouse button pressed on a tray icon this window owns.
    virtual void OnTrayIcon(TMouseButton button) { (void)button; }
    // A timer set with IWindow::SetTimer is due.
    virtual void OnTimer(std::uintptr_t id) { (void)id; }
    // A mouse press on the window's own surface (not on a control or browser).
    virtual void OnMouseDown(TMouseButton button, TPoint client)
    {
        (void)button;
        (void)client;
    }
    // Whether a press at a screen point resizes the window by one of its edges;
    // None keeps the window system's own answer (client area, ...).
    virtual TResizeEdge OnHitTest(TPoint screen)
    {
        (void)screen;
        return TResizeEdge::None;
    }
    // The window is about to be maximised: the handler may change where and how large.
    virtual void OnGetMinMaxInfo(TMinMaxInfo& info) { (void)info; }
    // A request posted with IWindow::PostRequest, taken from the queue later.
    virtual void OnPostedRequest(TWindowRequest request) { (void)request; }
    // The window system is about to show (true) or hide (false) the window.
    // Returning true drops the change: neither the window's own handling nor
    // the system's default sees it.
    virtual bool OnShowWindowMessage(bool show)
    {
        (void)show;
        return false;
    }
};
