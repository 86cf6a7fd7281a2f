// The controls a window carries: pictures and text labels, with their events.
// Positions are client coordinates of the owning window, 96-DPI logical pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Geometry.h"
#include "platform/IWindowEvents.h"

// The mouse pointer shown over a control.
enum class TCursor { Default, HandPoint };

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
    std::string Resource;  // picture resource name; empty: invisible click area
    bool AutoSize = false; // control takes the picture's size
    bool Stretch = false;  // picture stretched over the bounds
    bool Enabled = true;   // false: takes no mouse input
    TCursor Cursor = TCursor::Default;
    TControlEvents Events;
};

struct TLabelParams {
    TPoint Position;
    int MaxWidth = 0; // auto-size up to this width, text cut beyond
    std::wstring FontName = L"微软雅黑";
    int FontPixelHeight = 13;
    std::uint32_t Color = 0xFFFFFF; // 0xRRGGBB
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
