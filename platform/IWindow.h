// A top-level window and the controls on it, as the window logic sees them.
//
// The backend creates the native window and turns native events into calls of
// IWindowEvents on the GUI thread; the logic class decides and calls back into
// IWindow. Sizes and positions are 96-DPI logical pixels, screen coordinates
// unless said otherwise.
#pragma once
// Member names avoid the Win32 API macro names (CreateWindow, PostMessage, ...).

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "platform/Geometry.h"

// An opaque native window identity (HWND on Windows, a GtkWidget*/GdkWindow* on
// Linux); only compared, never dereferenced by the logic.
using TNativeHandle = std::uintptr_t;

enum class TWindowState { Normal, Minimized, Maximized };

// ShowWindow-like commands that change the native visibility without the
// framework's visible flag and without running the show handler.
enum class TRawShow { Hide, ShowNormal, ShowNoActivate };

enum class TMouseButton { Left, Right, Middle };

enum class TCursor { Default, HandPoint };

// A message taken from the GUI thread's queue (the input bridge sees these).
struct TQueuedMessage {
    TNativeHandle Window = 0;
    std::uint32_t Message = 0;
    std::uint32_t WParam = 0;
    std::uint32_t LParam = 0;
};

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
    // A close was asked for (IWindow::Close, Alt+F4, SC_CLOSE from the taskbar
    // menu). The backend destroys the native window afterwards; the logic
    // releases its object through the GUI dispatcher, not inside this call.
    virtual void OnClose() {}
    virtual void OnMove() {}
    virtual void OnResize() {}
    // WM_SYSCOMMAND. The handler passes what it does not take to
    // IWindow::DefaultSysCommand.
    virtual void OnSysCommand(std::uint32_t wParam, std::uint32_t lParam) { (void)wParam; (void)lParam; }
    // Tray-icon callback of an icon this window owns; mouseMessage is 513, 516, ...
    virtual void OnTrayIcon(std::uint32_t mouseMessage) { (void)mouseMessage; }
    virtual void OnTimer(std::uintptr_t id) { (void)id; }
    // A mouse press on the window's own surface (not on a control or browser).
    virtual void OnMouseDown(TMouseButton button, TPoint client) { (void)button; (void)client; }
    // WM_NCHITTEST: screen point and the system's default answer.
    virtual int OnHitTest(TPoint screen, int defaultResult) { (void)screen; return defaultResult; }
    virtual void OnGetMinMaxInfo(TMinMaxInfo& info) { (void)info; }
    // A message posted with IWindow::PostToSelf, taken from the queue later.
    virtual void OnPostedMessage(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam)
    {
        (void)message; (void)wParam; (void)lParam;
    }
    // WM_SHOWWINDOW: the window system is about to show (true) or hide
    // (false) the window. Returning true drops the message: neither the
    // window's own handling nor the default procedure sees it.
    virtual bool OnShowWindowMessage(bool show) { (void)show; return false; }
};

// Events of a control (picture or label). Unset handlers are ignored.
struct TControlEvents {
    std::function<void()> Click;
    std::function<void()> DblClick;
    std::function<void(TMouseButton)> MouseDown;
    std::function<void(TMouseButton)> MouseUp;
    std::function<void()> MouseEnter;
    std::function<void()> MouseLeave;
};

class IControl {
public:
    virtual ~IControl() = default;
    // Client coordinates of the owning window.
    virtual TRect Bounds() const = 0;
    virtual void SetBounds(const TRect& bounds) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool Visible() const = 0;
};

// An image control showing one picture resource (PNG with alpha).
class IPicture : public IControl {
public:
    // Shows the named picture resource. With AutoSize the control takes the
    // picture's size, keeping its left and top.
    virtual void SetPicture(const std::string& resourceName) = 0;
};

struct TPictureParams {
    TRect Bounds;
    std::string Resource;     // picture resource name; empty: invisible click area
    bool AutoSize = false;    // control takes the picture's size
    bool Stretch = false;     // picture stretched over the bounds
    bool Enabled = true;      // false: takes no mouse input
    TCursor Cursor = TCursor::Default;
    TControlEvents Events;
};

struct TLabelParams {
    TPoint Position;
    int MaxWidth = 0;                   // auto-size up to this width, text cut beyond
    std::wstring FontName = L"微软雅黑";
    int FontPixelHeight = 13;
    std::uint32_t Color = 0xFFFFFF;      // 0xRRGGBB
    TCursor Cursor = TCursor::Default;
    std::wstring Caption;
    TControlEvents Events;
};

// A transparent text label that sizes itself to its text.
class ILabel : public IControl {
public:
    virtual void SetCaption(const std::wstring& caption) = 0; // re-sizes the label
    virtual std::wstring Caption() const = 0;
    virtual void SetUnderline(bool underline) = 0;
    virtual bool Underline() const = 0;
    virtual void SetLeft(int left) = 0;
};

struct TWindowParams {
    std::wstring ClassName;               // one per form: "TFormBack", "TFormLogin", "TFormMain", "TFormWebPopup"
    std::wstring Caption;
    TRect Bounds;                         // initial screen rectangle
    std::uint32_t Style = 0;              // WinConst::Ws* bits added to a borderless popup window
    std::uint32_t ExStyle = 0;            // WinConst::WsEx* bits
    std::uint32_t Color = 0;              // background 0xRRGGBB
    class IWindow* Owner = nullptr;       // owned window: no taskbar button, above its owner, hidden with it
    bool ColorKeyTransparent = false;     // pixels of exactly Color are transparent and let clicks through
    bool DesktopParent = false;           // independent top-level (game window, announcement)
};

class IWindow {
public:
    virtual ~IWindow() = default;

    virtual TNativeHandle Handle() const = 0;

    // Geometry
    virtual TRect Bounds() const = 0;                       // GetWindowRect
    virtual void SetBounds(const TRect& bounds) = 0;
    virtual TSize ClientSize() const = 0;
    // SetWindowPos(HWND_TOP, SWP_NOSIZE): move without resizing, on top of its siblings.
    virtual void MoveTo(TPoint topLeft) = 0;
    // SetWindowPos(HWND_TOPMOST, ...) without activation; makeVisible shows it (SWP_SHOWWINDOW).
    virtual void PlaceTopmost(TPoint topLeft, bool changeZOrder, bool makeVisible) = 0;

    // Visibility. Show/Hide are the framework's: they set the visible flag, and
    // Show runs IWindowEvents::OnShow when the flag was false.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool Visible() const = 0;
    virtual void RawShow(TRawShow command) = 0;    // ShowWindow without the framework
    virtual bool NativeVisible() const = 0;        // IsWindowVisible

    virtual TWindowState State() const = 0;
    virtual void SetState(TWindowState state) = 0;
    // Maximised geometry comes from OnGetMinMaxInfo; Normal keeps Bounds().

    virtual void SetCaption(const std::wstring& caption) = 0;
    virtual std::wstring Caption() const = 0;
    virtual void SetIconFromApplication() = 0;

    // Style words with Win32 bit values (WinConst).
    virtual std::uint32_t Style() const = 0;
    virtual void SetStyle(std::uint32_t style) = 0;
    virtual std::uint32_t ExStyle() const = 0;
    virtual void SetExStyle(std::uint32_t exStyle) = 0;

    // Per-pixel alpha picture as the window's whole look (UpdateLayeredWindow):
    // the window takes the picture's size; fully transparent pixels let clicks
    // through. constantAlpha 0..255 multiplies every pixel.
    virtual bool SetLayeredPicture(std::span<const std::uint8_t> png, int constantAlpha) = 0;

    // The default handling of a system command (DefWindowProc): minimise,
    // maximise, restore, close, and 0xF011 = the mouse-driven move loop.
    virtual void DefaultSysCommand(std::uint32_t wParam, std::uint32_t lParam) = 0;
    // Delivers WM_SYSCOMMAND synchronously through the window's own handling.
    virtual void SendSysCommand(std::uint32_t wParam, std::uint32_t lParam) = 0;

    virtual void SetForeground() = 0;   // SetForegroundWindow
    virtual void Activate() = 0;        // SetActiveWindow

    // Timers: repeating WM_TIMER with the given id until killed.
    virtual void SetTimer(std::uintptr_t id, unsigned milliseconds) = 0;
    virtual void KillTimer(std::uintptr_t id) = 0;

    // Queues a message to this window (PostMessage); delivered through
    // IWindowEvents::OnPostedMessage after the current event has returned.
    virtual void PostToSelf(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam) = 0;

    // Asks the window to close (WM_CLOSE): runs IWindowEvents::OnClose, then
    // destroys the native window.
    virtual void Close() = 0;

    // Converts a client point of this window to screen coordinates.
    virtual TPoint ClientToScreen(TPoint client) const = 0;

    // Controls, owned by the window; the returned pointers live as long as it.
    virtual IPicture* AddPicture(const TPictureParams& params) = 0;
    virtual ILabel* AddLabel(const TLabelParams& params) = 0;
};

class IWindowFactory {
public:
    virtual ~IWindowFactory() = default;
    // Creates the native window hidden; events go to the given handler, which
    // must outlive the window.
    virtual std::unique_ptr<IWindow> NewWindow(const TWindowParams& params, IWindowEvents& events) = 0;
};
