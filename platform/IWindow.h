// A top-level window as the window logic sees it.
//
// The backend creates the native window and turns native events into calls of
// IWindowEvents on the GUI thread; the logic class decides and calls back into
// IWindow. Sizes and positions are 96-DPI logical pixels, screen coordinates
// unless said otherwise. The controls a window carries are in IControls.h.
#pragma once
// Member names avoid the Win32 API macro names (CreateWindow, PostMessage, ...).

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/Geometry.h"
#include "platform/IControls.h"
#include "platform/IWindowEvents.h"

// A built-in picture's drawings: at one device pixel per logical pixel, and
// its twin at two (empty when it has none). Built-in resources live as long
// as the program, so a window may keep the twin's bytes to decode them only
// when its display scales.
struct TPictureDrawings {
    std::span<const std::uint8_t> OneX;
    std::span<const std::uint8_t> TwoX;
};

// Commands that change the native visibility without the framework's visible
// flag and without running the show handler.
enum class TRawShow { Hide, ShowNormal, ShowNoActivate };

struct TWindowParams {
    std::wstring ClassName; // one per form: "TFormBack", "TFormLogin", "TFormMain", "TFormWebPopup"
    std::wstring Caption;
    TRect Bounds;                     // initial screen rectangle
    TWindowTraits Traits;             // of a borderless window; none by default
    std::uint32_t Color = 0;          // background 0xRRGGBB
    class IWindow* Owner = nullptr;   // owned window: no taskbar button, above its owner, hidden with it
    bool ColorKeyTransparent = false; // pixels of exactly Color are transparent and let clicks through
    bool DesktopParent = false;       // independent top-level (game window, announcement)
};

class IWindow {
public:
    virtual ~IWindow() = default;

    virtual TNativeHandle Handle() const = 0;

    // Geometry
    virtual TRect Bounds() const = 0; // the whole window's screen rectangle
    virtual void SetBounds(const TRect& bounds) = 0;
    virtual TSize ClientSize() const = 0;
    // Moves the window without resizing it and puts it on top of its siblings.
    virtual void MoveTo(TPoint topLeft) = 0;
    // What PlaceTopmost does besides moving the window.
    struct TTopmostPlacement {
        bool AboveOthers = false; // puts it above every window that is not topmost itself
        bool Show = false;        // shows it (without activating it)
    };
    // Moves the window without activating it.
    virtual void PlaceTopmost(TPoint topLeft, TTopmostPlacement placement) = 0;

    // Visibility. Show/Hide are the framework's: they set the visible flag, and
    // Show runs IWindowEvents::OnShow when the flag was false.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool Visible() const = 0;
    // Shows or hides the native window, leaving the framework's flag alone.
    virtual void RawShow(TRawShow command) = 0;
    // Whether the native window is shown now, whatever the framework's flag says.
    virtual bool NativeVisible() const = 0;

    virtual TWindowState State() const = 0;
    virtual void SetState(TWindowState state) = 0;
    // Maximised geometry comes from OnGetMinMaxInfo; Normal keeps Bounds().

    virtual void SetCaption(const std::wstring& caption) = 0;
    virtual std::wstring Caption() const = 0;
    // Gives the window the program's icon (title bar, taskbar, task switcher).
    virtual void SetIconFromApplication() = 0;

    // What the window is among the others (taskbar button, tool window, keep
    // above, ...); see TWindowTraits.
    virtual TWindowTraits Traits() const = 0;
    virtual void SetTraits(const TWindowTraits& traits) = 0;

    // Per-pixel alpha picture as the window's whole look: the window takes the
    // picture's size; fully transparent pixels let clicks through.
    // constantAlpha 0..255 multiplies every pixel.
    virtual bool SetLayeredPicture(std::span<const std::uint8_t> png, int constantAlpha) = 0;
    // The same with the picture's twin drawn at twice the density (may be
    // empty), for windows on displays that scale: the size and the part that
    // takes input stay those of the 1x drawing, in logical pixels. A window
    // that draws only at one density takes the 1x drawing.
    virtual bool SetLayeredPictures(const TPictureDrawings& drawings, int constantAlpha)
    {
        return SetLayeredPicture(drawings.OneX, constantAlpha);
    }

    // The system's own handling of a system command: minimise, maximise,
    // restore, close, the move loops. While the window handles a command the
    // system sent, this is the system's handling of exactly that command.
    virtual void DefaultSysCommand(TSysCommand command) = 0;
    // Delivers a system command synchronously through the window's own
    // handling (IWindowEvents::OnSysCommand).
    virtual void SendSysCommand(TSysCommand command) = 0;

    // Brings the window to the front and gives it the keyboard, as far as the
    // window system lets a program do that.
    virtual void SetForeground() = 0;
    // Makes the window the active one of this program (no change of the
    // foreground program).
    virtual void Activate() = 0;

    // Timers: IWindowEvents::OnTimer with the given id, repeating until killed.
    virtual void SetTimer(std::uintptr_t id, unsigned milliseconds) = 0;
    virtual void KillTimer(std::uintptr_t id) = 0;

    // Queues a request to this window; delivered through
    // IWindowEvents::OnPostedRequest after the current event has returned.
    virtual void PostRequest(TWindowRequest request) = 0;

    // Asks the window to close: runs IWindowEvents::OnClose, then destroys
    // the native window.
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
