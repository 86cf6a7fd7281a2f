/*
 * Draws windowless pictures and labels on one window and routes that window's mouse events to
 * them. TControlSurface owns the controls in the order they were added. It paints them in that
 * order and hit-tests them in reverse, so the last one added lies on top; it also tracks the
 * pressed and the hovered control and fires their TControlEvents. Controls keep their bounds in
 * logical units, scale them to the window's DPI when painting, and invalidate their old and new
 * areas through the surface when they change.
 */
#include "platform/win32/Win32Controls.h"

#include <algorithm>
#include <string>

#include "common/PictureDensity.h"
#include "platform/win32/Dpi.h"

namespace {

COLORREF ToColorRef(std::uint32_t rgb)
{
    // Turns 0xRRGGBB into a COLORREF: 0x336699 gives red 0x33, green 0x66 and blue 0x99.
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Device pixels to logical ones, rounding up so that nothing drawn is cut.
int UnscaleUp(int device, int dpi)
{
    // The ceiling of device * ZvLogicalDpi / dpi: 25 device pixels at twice ZvLogicalDpi are 12.5
    // logical and round up to 13. At a dpi equal to ZvLogicalDpi the value is unchanged.
    return (device * ZvLogicalDpi + dpi - 1) / dpi;
}

TMouseButton ButtonOf(UINT message)
{
    switch (message) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        return TMouseButton::Right;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        return TMouseButton::Middle;
    // Left-button messages, and any message not listed here, map to Left.
    default:
        return TMouseButton::Left;
    }
}

// What pictures and labels share: place, visibility, events, cursor.
template <class TInterface>
class TControlBase : public TInterface, public TSurfaceControl {
public:
    TControlBase(TControlSurface& surface, const TRect& bounds, TCursor cursor, const TControlEvents& events,
                 bool enabled)
        : FSurface(surface), FBounds(bounds), FCursor(cursor), FEvents(events), FEnabled(enabled)
    {}

    TRect Bounds() const override { return FBounds; }
    void SetBounds(const TRect& bounds) override
    {
        if (bounds == FBounds)
            return;
        // The old area is invalidated as well as the new one, so the vacated part is repainted
        // too.
        FSurface.Invalidate(FBounds);
        FBounds = bounds;
        FSurface.Invalidate(FBounds);
    }
    void SetVisible(bool visible) override
    {
        if (visible == FVisible)
            return;
        FVisible = visible;
        FSurface.Invalidate(FBounds);
    }
    bool Visible() const override { return FVisible; }

    // Hidden or disabled controls let the mouse through to the controls beneath them.
    bool TakesMouseAt(TPoint client) const override { return FVisible && FEnabled && FBounds.Contains(client); }
    const TControlEvents& ControlEvents() const override { return FEvents; }
    TCursor ControlCursor() const override { return FCursor; }

protected:
    TControlSurface& FSurface;
    TRect FBounds;
    bool FVisible = true;

private:
    TCursor FCursor;
    TControlEvents FEvents;
    bool FEnabled;
};

class TPictureControl final : public TControlBase<IPicture> {
public:
    TPictureControl(TControlSurface& surface, const TPictureParams& params)
        : TControlBase(surface, params.Bounds, params.Cursor, params.Events, params.Enabled),
          FAutoSize(params.AutoSize), FStretch(params.Stretch)
    {
        // With no resource name nothing is decoded, and Paint draws nothing.
        if (!params.Resource.empty())
            SetPicture(params.Resource);
    }

    void SetPicture(const std::string& resourceName) override
    {
        // Invalidated both before and after, because auto-size can change the bounds.
        FSurface.Invalidate(FBounds);
        FName = resourceName;
        // anew forces a fresh choice and decode even at the same DPI, since the name has changed.
        Choose(FSurface.Dpi(), true);
        FSurface.Invalidate(FBounds);
    }

    void Paint(HDC dc, int dpi) override
    {
        // A paint at a DPI other than the last one chooses and decodes a drawing first.
        Choose(dpi);
        if (!FVisible || !FPicture)
            return;
        const RECT box = ZvScaleRect(FBounds, dpi);
        RECT destination = box;
        if (!FStretch) {
            // The drawing's logical size at the window's DPI: a "2x" drawing
            // 1:1 at 192 DPI, scaled down (high quality) between.
            const int perDevice = ZvLogicalDpi * FDensity;
            // The pixel size times dpi over ZvLogicalDpi * density: a 64-pixel 2x drawing takes 64
            // device pixels at twice ZvLogicalDpi and 32 at ZvLogicalDpi.
            destination.right = box.left + MulDiv(FPicture->Width(), dpi, perDevice);
            destination.bottom = box.top + MulDiv(FPicture->Height(), dpi, perDevice);
        }
        FPicture->Draw(dc, destination, box);
    }

    void DpiChanged() override { Choose(FSurface.Dpi()); }

private:
    // Decodes the drawing that suits the DPI when it is not the one held:
    // at 100 % only the 1x drawing is ever decoded.
    void Choose(int dpi, bool anew = false)
    {
        if (!anew && dpi == FChosenDpi)
            return;
        // The DPI is recorded even when the same drawing stays, so the next call at this DPI
        // returns at once.
        FChosenDpi = dpi;
        const TPictureChoice choice = ChoosePicture(FSurface.Resources(), FName, ScalePercentOfDpi(dpi));
        // If the same drawing suits the new DPI, the decoded pixels are kept.
        if (!anew && choice.Resource == FChosen)
            return;
        FChosen = choice.Resource;
        FDensity = choice.Density;
        FPicture = TPicturePixels::Decode(FSurface.Resources().Find(choice.Resource));
        if (FAutoSize && FPicture) {
            // The logical size is pixels over density, rounded up: 65 pixels at density 2 give 33.
            FBounds.Right = FBounds.Left + (FPicture->Width() + FDensity - 1) / FDensity;
            FBounds.Bottom = FBounds.Top + (FPicture->Height() + FDensity - 1) / FDensity;
        }
    }

    bool FAutoSize;
    bool FStretch;
    std::string FName;   // the picture asked for
    std::string FChosen; // the drawing of it held in FPicture
    int FChosenDpi = 0;
    int FDensity = 1;
    std::unique_ptr<TPicturePixels> FPicture;
};

class TLabelControl final : public TControlBase<ILabel> {
public:
    // The label starts with zero size at its position; Resize then measures the caption.
    TLabelControl(TControlSurface& surface, const TLabelParams& params)
        : TControlBase(surface, TRect::FromSize(params.Position.X, params.Position.Y, 0, 0), params.Cursor,
                       params.Events, true),
          FFontName(params.FontName), FFontPixelHeight(params.FontPixelHeight), FColor(params.Color),
          FMaxWidth(params.MaxWidth), FCaption(params.Caption)
    {
        Resize();
    }

    void SetCaption(const std::wstring& caption) override
    {
        FCaption = caption;
        Resize();
    }
    std::wstring Caption() const override { return FCaption; }
    void SetUnderline(bool underline) override
    {
        if (underline == FUnderline)
            return;
        FUnderline = underline;
        // Dropping the font makes the next Font call build one with the new underline; the extent
        // is not measured again.
        FFont.Reset();
        FSurface.Invalidate(FBounds);
    }
    bool Underline() const override { return FUnderline; }
    void SetLeft(int left) override
    {
        // Moves only horizontally, keeping the top, width and height.
        SetBounds(TRect::FromSize(left, FBounds.Top, FBounds.Width(), FBounds.Height()));
    }

    void Paint(HDC dc, int dpi) override
    {
        if (!FVisible || FCaption.empty())
            return;
        RECT box = ZvScaleRect(FBounds, dpi);
        TSelectObject font(dc, Font(dpi));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, ToColorRef(FColor));
        // DT_NOPREFIX draws '&' as itself, and the text is clipped to the box, which is no wider
        // than FMaxWidth.
        DrawTextW(dc, FCaption.c_str(), static_cast<int>(FCaption.size()), &box,
                  DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP);
    }

    void DpiChanged() override
    {
        // The font is rebuilt for the new DPI and the label is measured again, since its logical
        // extent can change with it.
        FFont.Reset();
        Resize();
    }

private:
    HFONT Font(int dpi)
    {
        // The cached font serves only the DPI it was made for.
        if (!FFont || FFontDpi != dpi) {
            LOGFONTW font{};
            // A negative height asks for the character height, in device pixels at this DPI.
            font.lfHeight = -ZvScale(FFontPixelHeight, dpi);
            font.lfWeight = FW_NORMAL;
            font.lfUnderline = FUnderline ? TRUE : FALSE;
            font.lfCharSet = DEFAULT_CHARSET;
            font.lfQuality = ANTIALIASED_QUALITY;
            // At most LF_FACESIZE - 1 characters are copied, so a longer name is cut; the zeroed
            // LOGFONTW supplies the terminator.
            FFontName.copy(font.lfFaceName, LF_FACESIZE - 1);
            FFont.Reset(CreateFontIndirectW(&font));
            FFontDpi = dpi;
        }
        return FFont.Get();
    }

    // Auto-size: the text's extent, no wider than the maximum width.
    void Resize()
    {
        const int dpi = FSurface.Dpi();
        TWindowDc dc(FSurface.Window());
        SIZE extent{0, 0};
        // Without a device context the label gets zero size.
        if (dc.Get()) {
            TSelectObject font(dc.Get(), Font(dpi));
            // An empty caption is measured as a space to get the line height, and is then given
            // zero width.
            const std::wstring measured = FCaption.empty() ? std::wstring(L" ") : FCaption;
            GetTextExtentPoint32W(dc.Get(), measured.c_str(), static_cast<int>(measured.size()), &extent);
            if (FCaption.empty())
                extent.cx = 0;
        }
        int width = UnscaleUp(extent.cx, dpi);
        // A maximum width of zero or less means no limit.
        if (FMaxWidth > 0)
            width = std::min(width, FMaxWidth);
        SetBounds(TRect::FromSize(FBounds.Left, FBounds.Top, width, UnscaleUp(extent.cy, dpi)));
    }

    std::wstring FFontName;
    int FFontPixelHeight;
    std::uint32_t FColor;
    int FMaxWidth;
    std::wstring FCaption;
    bool FUnderline = false;
    TFontHandle FFont;
    int FFontDpi = 0;
};

} // namespace

TControlSurface::TControlSurface(HWND window, IResources& resources) : FWindow(window), FResources(resources)
{}

// The surface owns the control, and the pointer stays valid for as long as the surface lives.
IPicture* TControlSurface::AddPicture(const TPictureParams& params)
{
    auto control = std::make_unique<TPictureControl>(*this, params);
    IPicture* result = control.get();
    FControls.push_back(std::move(control));
    return result;
}

ILabel* TControlSurface::AddLabel(const TLabelParams& params)
{
    auto control = std::make_unique<TLabelControl>(*this, params);
    ILabel* result = control.get();
    FControls.push_back(std::move(control));
    return result;
}

int TControlSurface::Dpi() const
{
    return ZvDpiForWindow(FWindow);
}

void TControlSurface::Invalidate(const TRect& clientLogical) const
{
    // With no window, or an empty or inverted rectangle, nothing is invalidated.
    if (!FWindow || clientLogical.Width() <= 0 || clientLogical.Height() <= 0)
        return;
    RECT area = ZvScaleRect(clientLogical, Dpi());
    // One extra device pixel on each side covers rounding in the scaling.
    InflateRect(&area, 1, 1);
    // FALSE: the background is not erased, because the paint covers the area.
    InvalidateRect(FWindow, &area, FALSE);
}

void TControlSurface::Paint(HDC dc, int dpi)
{
    for (auto& control : FControls)
        control->Paint(dc, dpi);
}

void TControlSurface::DpiChanged()
{
    for (auto& control : FControls)
        control->DpiChanged();
}

TSurfaceControl* TControlSurface::ControlAt(TPoint client) const
{
    // The search runs from the last control added down, so the topmost control under the point
    // wins.
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
        if ((*it)->TakesMouseAt(client))
            return it->get();
    return nullptr;
}

bool TControlSurface::MouseButton(UINT message, TPoint client)
{
    const TMouseButton button = ButtonOf(message);
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: {
        TSurfaceControl* control = ControlAt(client);
        if (!control)
            return false;
        const bool doubleClick =
            message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
        FPressed = control;
        FPressedButton = button;
        // Only a plain left press arms a click; a double-click press never does.
        FClickArmed = button == TMouseButton::Left && !doubleClick;
        // Capturing the mouse makes the release of the button reach this window even when the
        // pointer ends outside it.
        SetCapture(FWindow);
        const TControlEvents& events = control->ControlEvents();
        // Only the left double-click has an event, and it fires before MouseDown.
        if (message == WM_LBUTTONDBLCLK && events.DblClick)
            events.DblClick();
        if (events.MouseDown)
            events.MouseDown(button);
        return true;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        TSurfaceControl* control = FPressed;
        // A click needs the armed left press to be released while the pointer is still over the
        // same control.
        const bool click = control && FClickArmed && button == TMouseButton::Left && control->TakesMouseAt(client);
        if (control) {
            FPressed = nullptr;
            FClickArmed = false;
            if (GetCapture() == FWindow)
                ReleaseCapture();
        } else {
            // With no press held, for example after CaptureLost, the release goes to the control
            // under the pointer, without a click.
            control = ControlAt(client);
            if (!control)
                return false;
        }
        const TControlEvents& events = control->ControlEvents();
        if (click && events.Click)
            events.Click();
        if (events.MouseUp)
            events.MouseUp(button);
        return true;
    }
    default:
        // false leaves the message to the window's own handling.
        return false;
    }
}

void TControlSurface::CaptureLost()
{
    // Once capture is lost, a later release can no longer click.
    FPressed = nullptr;
    FClickArmed = false;
}

void TControlSurface::MouseMove(TPoint client)
{
    if (!FTrackingLeave) {
        // TME_LEAVE ends after one WM_MOUSELEAVE, so MouseLeft clears the flag and the next move
        // asks again.
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, FWindow, 0};
        FTrackingLeave = TrackMouseEvent(&track) != FALSE;
    }
    Hover(ControlAt(client));
}

void TControlSurface::MouseLeft()
{
    FTrackingLeave = false;
    Hover(nullptr);
}

void TControlSurface::Hover(TSurfaceControl* control)
{
    if (control == FHovered)
        return;
    TSurfaceControl* previous = FHovered;
    // FHovered is set before the events run, and the old control's MouseLeave comes before the new
    // one's MouseEnter.
    FHovered = control;
    if (previous && previous->ControlEvents().MouseLeave)
        previous->ControlEvents().MouseLeave();
    if (control && control->ControlEvents().MouseEnter)
        control->ControlEvents().MouseEnter();
}

bool TControlSurface::SetCursorAt(TPoint client) const
{
    // While a press is held, the cursor follows the pressed control and not the one under the
    // pointer.
    const TSurfaceControl* control = FPressed ? FPressed : ControlAt(client);
    // false means this surface has set no cursor.
    if (!control || control->ControlCursor() != TCursor::HandPoint)
        return false;
    SetCursor(LoadCursorW(nullptr, IDC_HAND));
    return true;
}
