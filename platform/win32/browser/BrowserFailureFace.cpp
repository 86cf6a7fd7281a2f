#include "platform/win32/browser/BrowserFailureFace.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "browser/StatusPages.h"
#include "platform/win32/Dpi.h"

namespace {

// Window property on the host that points at its face, so Of() can find the face from the HWND
// alone.
constexpr wchar_t FaceProperty[] = L"ZvFailureFace";

// The failure page's measures (96-DPI pixels): a framed box in the middle
// with the mark, the heading, two lines of text and the button.
constexpr int BoxWidth = 394;
constexpr int BoxHeight = 236;
constexpr int BoxMargin = 10;
constexpr int PaddingTop = 22;
constexpr int MarkSize = 50;
constexpr int HeadingHeight = 22;
constexpr int LineHeight = 22;
constexpr int ButtonWidth = 152;
constexpr int ButtonHeight = 36;

// All rectangles are in the host's client pixels; painting and PlaceButton use the same layout, so
// the button window lands exactly where the face leaves room for it.
struct TFaceLayout {
    RECT Box;
    RECT Mark;
    RECT Heading;
    RECT Lines[2];
    RECT Button;
};

TFaceLayout LayoutFace(SIZE client, int dpi)
{
    const auto s = [dpi](int logical) { return ZvScale(logical, dpi); };
    // A client narrower than the box plus both margins shrinks the box to fit, down to zero width,
    // but never below zero.
    const int width = std::max(0, std::min(s(BoxWidth), static_cast<int>(client.cx) - 2 * s(BoxMargin)));
    const int left = (client.cx - width) / 2;
    // A client shorter than the box pins the box to the top rather than letting it start above the
    // window.
    const int top = std::max(0, (static_cast<int>(client.cy) - s(BoxHeight)) / 2);
    const int cx = client.cx / 2;
    TFaceLayout layout{};
    layout.Box = {left, top, left + width, top + s(BoxHeight)};
    int y = top + s(PaddingTop);
    layout.Mark = {cx - s(MarkSize) / 2, y, cx - s(MarkSize) / 2 + s(MarkSize), y + s(MarkSize)};
    y += s(MarkSize) + s(12);
    layout.Heading = {left, y, left + width, y + s(HeadingHeight)};
    y += s(HeadingHeight) + s(8);
    for (RECT& line : layout.Lines) {
        line = {left, y, left + width, y + s(LineHeight)};
        y += s(LineHeight);
    }
    y += s(18);
    layout.Button = {cx - s(ButtonWidth) / 2, y, cx - s(ButtonWidth) / 2 + s(ButtonWidth), y + s(ButtonHeight)};
    return layout;
}

Gdiplus::Color Rgb(unsigned rgb, BYTE alpha = 255)
{
    // Splits 0xRRGGBB, e.g. 0x1a2744 gives red 0x1a, green 0x27, blue 0x44.
    return Gdiplus::Color(alpha, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

COLORREF GdiRgb(unsigned rgb)
{
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// A rectangle with round corners whose one-pixel edge lies on its outermost
// pixels (GDI+ puts a pixel's centre on its whole coordinates).
void AddRoundRect(Gdiplus::GraphicsPath& path, const RECT& r, float radius)
{
    const float x = static_cast<float>(r.left), y = static_cast<float>(r.top);
    // One pixel less than the size, so that a one-pixel pen drawn on this path covers the last row
    // and column instead of falling outside the rectangle.
    const float w = static_cast<float>(r.right - r.left) - 1.0f, h = static_cast<float>(r.bottom - r.top) - 1.0f;
    // The corner diameter is capped at the width and height, so the arcs of a small rectangle
    // never cross each other.
    const float d = std::min({radius * 2.0f, w, h});
    path.AddArc(x, y, d, d, 180.0f, 90.0f);
    path.AddArc(x + w - d, y, d, d, 270.0f, 90.0f);
    path.AddArc(x + w - d, y + h - d, d, d, 0.0f, 90.0f);
    path.AddArc(x, y + h - d, d, d, 90.0f, 90.0f);
    path.CloseFigure();
}

TFontHandle FaceFont(int pixels, int weight)
{
    // Asked for with the Chinese character set, so that where this face is
    // missing the font mapper still picks one with the words' glyphs.
    return TFontHandle(CreateFontW(-pixels, 0, 0, 0, weight, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                                   CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                   L"Microsoft YaHei"));
}

void DrawWords(HDC dc, const wchar_t* text, RECT rect, int pixels, int weight, unsigned colour, int spacing = 0)
{
    // A font is made for each call and freed when it leaves scope, so nothing font-related is kept
    // between paints.
    TFontHandle font = FaceFont(pixels, weight);
    if (!font)
        return;
    TSelectObject select(dc, font.Get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GdiRgb(colour));
    // Extra space between characters; the previous value is put back so the DC is left as it came.
    const int oldSpacing = SetTextCharacterExtra(dc, spacing);
    DrawTextW(dc, text, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SetTextCharacterExtra(dc, oldSpacing);
}

// The pages' background: from dark blue at the top left to a darker violet at
// the bottom right, along a line 160 degrees from the upward direction.
void PaintBackground(Gdiplus::Graphics& graphics, SIZE size)
{
    // In screen coordinates dy is positive downwards: sin(160°) ≈ 0.34 and -cos(160°) ≈ 0.94, so
    // the line runs mostly down and a little to the right.
    const double angle = 160.0 * std::numbers::pi / 180.0;
    const double dx = std::sin(angle), dy = -std::cos(angle);
    // The client's length measured along that direction, so the gradient reaches from corner to
    // corner; for 800x600 it is 800·0.34 + 600·0.94 ≈ 838.
    const double length = std::abs(size.cx * dx) + std::abs(size.cy * dy);
    const Gdiplus::PointF from(static_cast<float>(size.cx / 2.0 - dx * length / 2.0),
                               static_cast<float>(size.cy / 2.0 - dy * length / 2.0));
    const Gdiplus::PointF to(static_cast<float>(size.cx / 2.0 + dx * length / 2.0),
                             static_cast<float>(size.cy / 2.0 + dy * length / 2.0));
    Gdiplus::LinearGradientBrush back(from, to, Rgb(0x1a2744), Rgb(0x141022));
    Gdiplus::Color colours[] = {Rgb(0x1a2744), Rgb(0x0d1424), Rgb(0x141022)};
    Gdiplus::REAL positions[] = {0.0f, 0.6f, 1.0f};
    back.SetInterpolationColors(colours, positions, 3);
    // Flipped tiling keeps the colours continuous if any pixel falls just beyond either end of the
    // gradient line.
    back.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
    graphics.FillRectangle(&back, 0, 0, static_cast<INT>(size.cx), static_cast<INT>(size.cy));
}

void PaintFace(HDC dc, SIZE size, int dpi)
{
    const TFaceLayout layout = LayoutFace(size, dpi);
    const auto s = [dpi](int logical) { return static_cast<float>(ZvScale(logical, dpi)); };
    {
        Gdiplus::Graphics graphics(dc);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        PaintBackground(graphics, size);

        Gdiplus::GraphicsPath box;
        AddRoundRect(box, layout.Box, s(5));
        Gdiplus::SolidBrush boxFill(Rgb(0x080c18, 153));
        graphics.FillPath(&boxFill, &box);
        Gdiplus::Pen boxEdge(Rgb(0xe2b65a, 140), s(1));
        graphics.DrawPath(&boxEdge, &box);

        // The mark: a gold ring around the "!".
        const float ring = s(2);
        Gdiplus::Pen ringPen(Rgb(0xe2b65a), ring);
        // The ellipse is inset by half the pen's width, so the whole stroke stays inside the
        // mark's rectangle.
        graphics.DrawEllipse(&ringPen, layout.Mark.left + ring / 2, layout.Mark.top + ring / 2,
                             layout.Mark.right - layout.Mark.left - ring, layout.Mark.bottom - layout.Mark.top - ring);
    }
    const auto px = [dpi](int logical) { return ZvScale(logical, dpi); };
    const TFailureWords words = FailureWords(TPageFailure::LoadFailed);
    DrawWords(dc, L"!", layout.Mark, px(28), FW_BOLD, 0xf3d488);
    DrawWords(dc, words.Heading, layout.Heading, px(17), FW_NORMAL, 0xf3d488, px(2));
    for (int i = 0; i < 2; ++i)
        DrawWords(dc, words.Lines[i], layout.Lines[i], px(13), FW_NORMAL, 0xaeb7cf);
}

} // namespace

TBrowserFailureFace::TBrowserFailureFace(HWND host, std::function<void()> retry) : FHost(host), FRetry(std::move(retry))
{
    // Made hidden and with no size; Show() places and shows it.
    FButton.Reset(CreateWindowExW(0, L"BUTTON", RetryText, WS_CHILD | WS_TABSTOP | BS_OWNERDRAW, 0, 0, 0, 0, host,
                                  nullptr, GetModuleHandleW(nullptr), nullptr));
    if (FButton) {
        // The face pointer is stored before the window procedure is replaced, so ButtonProc finds
        // it from the first message it handles.
        SetWindowLongPtrW(FButton.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        FButtonProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(FButton.Get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ButtonProc)));
    }
    SetPropW(host, FaceProperty, this);
}

TBrowserFailureFace::~TBrowserFailureFace()
{
    // The property goes first, so Of() no longer returns this object while it is being torn down.
    RemovePropW(FHost, FaceProperty);
    FButton.Reset();
    DropBackdrop();
}

// Null for a host window that has no face attached.
TBrowserFailureFace* TBrowserFailureFace::Of(HWND host)
{
    return static_cast<TBrowserFailureFace*>(GetPropW(host, FaceProperty));
}

void TBrowserFailureFace::Show(bool takeFocus)
{
    FShown = true;
    // Any cached image is dropped, so the next paint draws the face at the current size and DPI.
    DropBackdrop();
    PlaceButton();
    if (FButton)
        ShowWindow(FButton.Get(), SW_SHOWNA);
    // No erase is needed, since WM_ERASEBKGND is answered while the face is shown and the copied
    // image covers the whole client area.
    InvalidateRect(FHost, nullptr, FALSE);
    if (takeFocus && FButton)
        SetFocus(FButton.Get());
}

bool TBrowserFailureFace::Hide()
{
    // Read before the button is hidden, so the caller learns whether focus has to go somewhere
    // else.
    const bool focused = FButton && GetFocus() == FButton.Get();
    FShown = false;
    FHot = false;
    if (FButton)
        ShowWindow(FButton.Get(), SW_HIDE);
    DropBackdrop();
    // This time with erase, because from now on the host's own background handling has to repaint
    // the area the face covered.
    InvalidateRect(FHost, nullptr, TRUE);
    return focused;
}

void TBrowserFailureFace::PlaceButton()
{
    if (!FButton)
        return;
    RECT client{};
    GetClientRect(FHost, &client);
    const RECT button = LayoutFace(SIZE{client.right, client.bottom}, ZvDpiForWindow(FHost)).Button;
    MoveWindow(FButton.Get(), button.left, button.top, button.right - button.left, button.bottom - button.top, TRUE);
}

bool TBrowserFailureFace::EnsureBackdrop()
{
    RECT client{};
    GetClientRect(FHost, &client);
    const SIZE size{client.right, client.bottom};
    const int dpi = ZvDpiForWindow(FHost);
    // The cached image is reused only while both the client size and the DPI it was drawn for
    // still hold.
    if (FBackdrop && size.cx == FBackdropSize.cx && size.cy == FBackdropSize.cy && dpi == FBackdropDpi)
        return true;
    DropBackdrop();
    // A minimised or empty client area gets no image; callers then draw nothing.
    if (size.cx <= 0 || size.cy <= 0)
        return false;
    TWindowDc screen(FHost);
    FBackdropBitmap.Reset(CreateCompatibleBitmap(screen.Get(), size.cx, size.cy));
    FBackdrop.Reset(CreateCompatibleDC(screen.Get()));
    if (!FBackdrop || !FBackdropBitmap) {
        DropBackdrop();
        return false;
    }
    // The old selection is kept so DropBackdrop can select it back, because a bitmap still
    // selected into a DC cannot be deleted.
    FBackdropOld = SelectObject(FBackdrop.Get(), FBackdropBitmap.Get());
    FBackdropSize = size;
    FBackdropDpi = dpi;
    PaintFace(FBackdrop.Get(), size, dpi);
    return true;
}

void TBrowserFailureFace::DropBackdrop()
{
    if (FBackdrop && FBackdropOld)
        SelectObject(FBackdrop.Get(), FBackdropOld);
    FBackdropOld = nullptr;
    FBackdrop.Reset();
    FBackdropBitmap.Reset();
    FBackdropSize = {};
    FBackdropDpi = 0;
}

void TBrowserFailureFace::Paint()
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(FHost, &paint);
    // BeginPaint and EndPaint run even when no image can be made, so the update region is
    // validated and WM_PAINT does not keep coming.
    if (EnsureBackdrop())
        BitBlt(dc, 0, 0, FBackdropSize.cx, FBackdropSize.cy, FBackdrop.Get(), 0, 0, SRCCOPY);
    EndPaint(FHost, &paint);
}

void TBrowserFailureFace::DrawButton(const DRAWITEMSTRUCT& item)
{
    const int width = item.rcItem.right - item.rcItem.left;
    const int height = item.rcItem.bottom - item.rcItem.top;
    if (width <= 0 || height <= 0)
        return;
    const int dpi = ZvDpiForWindow(FHost);
    const auto s = [dpi](int logical) { return ZvScale(logical, dpi); };
    // The button is drawn into an off-screen bitmap and copied to the screen in one step.
    TMemoryDc canvas(CreateCompatibleDC(item.hDC));
    TBitmapHandle bitmap(CreateCompatibleBitmap(item.hDC, width, height));
    if (!canvas || !bitmap)
        return;
    TSelectObject select(canvas.Get(), bitmap.Get());
    // What lies under the button's round corners: the face itself.
    if (EnsureBackdrop()) {
        POINT origin{0, 0};
        // The button's top-left corner in the host's client coordinates, which is where its patch
        // of the cached face starts.
        MapWindowPoints(item.hwndItem, FHost, &origin, 1);
        BitBlt(canvas.Get(), 0, 0, width, height, FBackdrop.Get(), origin.x, origin.y, SRCCOPY);
    }
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    // No focus ring when the system asks for focus rectangles to be hidden.
    const bool focused = (item.itemState & ODS_FOCUS) != 0 && (item.itemState & ODS_NOFOCUSRECT) == 0;
    {
        Gdiplus::Graphics graphics(canvas.Get());
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        const RECT whole{0, 0, width, height};
        Gdiplus::GraphicsPath shape;
        AddRoundRect(shape, whole, static_cast<float>(s(3)));
        // Pressed turns the gradient darker at the top and lighter at the bottom; hover only
        // brightens the normal colours.
        const unsigned top = pressed ? 0x7a1a16 : FHot ? 0xd8574c : 0xc4463c;
        const unsigned bottom = pressed ? 0xa8302a : FHot ? 0x8c1f1a : 0x7a1a16;
        Gdiplus::LinearGradientBrush fill(Gdiplus::PointF(0.0f, 0.0f),
                                          Gdiplus::PointF(0.0f, static_cast<float>(height)), Rgb(top), Rgb(bottom));
        fill.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
        graphics.FillPath(&fill, &shape);
        Gdiplus::Pen edge(Rgb(0xf3d488), static_cast<float>(s(1)));
        graphics.DrawPath(&edge, &shape);
        if (focused) {
            // The dotted ring sits three scaled pixels inside the edge.
            const RECT inner{s(3), s(3), width - s(3), height - s(3)};
            Gdiplus::GraphicsPath ring;
            AddRoundRect(ring, inner, static_cast<float>(s(2)));
            Gdiplus::Pen focus(Rgb(0xfff3d6, 150), static_cast<float>(s(1)));
            focus.SetDashStyle(Gdiplus::DashStyleDot);
            graphics.DrawPath(&focus, &ring);
        }
    }
    // The letters spaced as on the page, the spacing after the last one
    // balanced by as much before the first.
    RECT words{s(8), pressed ? 1 : 0, width, height + (pressed ? 1 : 0)};
    DrawWords(canvas.Get(), RetryText, words, s(15), FW_NORMAL, 0xfff3d6, s(8));
    BitBlt(item.hDC, item.rcItem.left, item.rcItem.top, width, height, canvas.Get(), 0, 0, SRCCOPY);
}

bool TBrowserFailureFace::HostMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_PAINT:
        if (!FShown)
            return false;
        Paint();
        result = 0;
        return true;
    case WM_ERASEBKGND:
        if (!FShown)
            return false;
        // Answering that the background is erased stops the system from clearing it before the
        // face is copied over it.
        result = 1;
        return true;
    case WM_SIZE:
    case WM_DPICHANGED_AFTERPARENT:
        // The face stands in the middle: all of it moves with the size.
        DropBackdrop();
        if (FShown) {
            PlaceButton();
            InvalidateRect(FHost, nullptr, FALSE);
        }
        // False, so the host still handles the size change itself.
        return false;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // A WM_DRAWITEM for any other owner-drawn child is left to the host.
        if (!item || !FButton || item->hwndItem != FButton.Get())
            return false;
        DrawButton(*item);
        result = TRUE;
        return true;
    }
    case WM_COMMAND:
        if (!FButton || reinterpret_cast<HWND>(lParam) != FButton.Get() || HIWORD(wParam) != BN_CLICKED)
            return false;
        if (FShown && FRetry) {
            // A copy, so the callable stays alive even if running it replaces FRetry or destroys
            // this face.
            const std::function<void()> retry = FRetry;
            retry();
        }
        result = 0;
        return true;
    default:
        return false;
    }
}

LRESULT TBrowserFailureFace::ButtonMessage(HWND button, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN:
        // Enter presses it as Space does (there is no dialog to do it).
        if (wParam == VK_RETURN) {
            // The same WM_COMMAND a click sends, so HostMessage handles both the same way.
            SendMessageW(FHost, WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), reinterpret_cast<LPARAM>(button));
            return 0;
        }
        break;
    case WM_CHAR:
        // The character that follows Enter is kept from the button's own procedure.
        if (wParam == L'\r')
            return 0;
        break;
    case WM_SETCURSOR:
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
    case WM_MOUSEMOVE:
        if (!FHot) {
            FHot = true;
            // Hover tracking is asked for once per entry, so exactly one WM_MOUSELEAVE clears the
            // hot state.
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, button, 0};
            TrackMouseEvent(&track);
            InvalidateRect(button, nullptr, FALSE);
        }
        break;
    case WM_MOUSELEAVE:
        FHot = false;
        InvalidateRect(button, nullptr, FALSE);
        break;
    default:
        break;
    }
    // Apart from the messages answered above, everything still reaches the button's original
    // procedure.
    return CallWindowProcW(FButtonProc, button, message, wParam, lParam);
}

LRESULT CALLBACK TBrowserFailureFace::ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* face = reinterpret_cast<TBrowserFailureFace*>(GetWindowLongPtrW(button, GWLP_USERDATA));
    // Without a face pointer or an original procedure, the message gets default handling.
    if (!face || !face->FButtonProc)
        return DefWindowProcW(button, message, wParam, lParam);
    return face->ButtonMessage(button, message, wParam, lParam);
}
