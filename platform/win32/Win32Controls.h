// Picture and label controls drawn by the window that owns them (windowless,
// like graphic controls): the window paints them in creation order and routes
// its mouse messages to the topmost one under the pointer.
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "platform/IResources.h"
#include "platform/IWindow.h"
#include "platform/win32/GdiPlusImage.h"
#include "platform/win32/Handles.h"

class TControlSurface;

// What the surface needs of each control.
class TSurfaceControl {
public:
    virtual ~TSurfaceControl() = default;
    virtual void Paint(HDC dc, int dpi) = 0;
    // Takes mouse input at this client point (visible, enabled, inside).
    virtual bool TakesMouseAt(TPoint client) const = 0;
    virtual const TControlEvents& ControlEvents() const = 0;
    virtual TCursor ControlCursor() const = 0;
    virtual void DpiChanged() {}
};

// The controls of one window, and the mouse state between them.
class TControlSurface {
public:
    TControlSurface(HWND window, IResources& resources);
    TControlSurface(const TControlSurface&) = delete;
    TControlSurface& operator=(const TControlSurface&) = delete;

    IPicture* AddPicture(const TPictureParams& params);
    ILabel* AddLabel(const TLabelParams& params);

    HWND Window() const { return FWindow; }
    IResources& Resources() const { return FResources; }
    int Dpi() const;
    void Invalidate(const TRect& clientLogical) const;

    void Paint(HDC dc, int dpi);
    void DpiChanged();

    // Mouse messages of the window; true when a control took the message
    // (then the window's own handlers do not see it). The window may be
    // destroyed by a handler: the caller re-checks its handle afterwards.
    bool MouseButton(UINT message, TPoint client);
    void MouseMove(TPoint client);
    void MouseLeft();
    // The capture went elsewhere (WM_CAPTURECHANGED): no click follows.
    void CaptureLost();
    // WM_SETCURSOR over the client area: true when a control set the cursor.
    bool SetCursorAt(TPoint client) const;

private:
    TSurfaceControl* ControlAt(TPoint client) const;
    void Hover(TSurfaceControl* control);

    HWND FWindow;
    IResources& FResources;
    std::vector<std::unique_ptr<TSurfaceControl>> FControls;
    TSurfaceControl* FPressed = nullptr; // holds the capture
    TMouseButton FPressedButton = TMouseButton::Left;
    bool FClickArmed = false; // a left press that a release turns into a click
    TSurfaceControl* FHovered = nullptr;
    bool FTrackingLeave = false;
};
