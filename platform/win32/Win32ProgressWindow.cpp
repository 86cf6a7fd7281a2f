/*
 * Shows a topmost progress window holding a text line, a progress bar, a detail line and a cancel
 * button, laid out in logical pixels and scaled to the window's DPI. The constructor registers the
 * class, sizes the frame from the client size and centres it in the primary work area. It then
 * stores the object pointer in the window's user data, which lets the static WindowProc route
 * cancel, close and DPI-change messages to the object; the destructor clears that pointer. Every
 * child is remembered with its logical rectangle so DpiChanged can lay the window out again.
 * SetProgress switches the bar between a set position and marquee mode.
 */
#include "platform/win32/Win32ProgressWindow.h"

#include <windows.h>
#include <commctrl.h>

#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/win32/AppIcon.h"
#include "platform/win32/Dpi.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Monitors.h"

namespace {

constexpr wchar_t ProgressClass[] = L"TZvProgress";
// Layout in logical pixels.
constexpr int ClientWidth = 380;
constexpr int ClientHeight = 136;
constexpr int Margin = 16;
constexpr int LineHeight = 20;
constexpr int BarHeight = 18;
constexpr int ButtonWidth = 88;
constexpr int ButtonHeight = 28;
constexpr int TextPointSize = 9;
// The bar runs from 0 to this count, so a fraction of 0.5 sets position 500.
constexpr int BarSteps = 1000;

#ifndef WM_DPICHANGED
constexpr UINT WM_DPICHANGED = 0x02E0;
#endif

class TWin32ProgressWindow final : public IProgressWindow {
public:
    explicit TWin32ProgressWindow(const TProgressParams& params) : FCancel(params.Cancel)
    {
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
        ::InitCommonControlsEx(&controls);
        const HINSTANCE instance = ::GetModuleHandleW(nullptr);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &TWin32ProgressWindow::WindowProc;
        windowClass.hInstance = instance;
        windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.hIcon = SharedClassIcon();
        windowClass.lpszClassName = ProgressClass;
        // A second window in the same process finds the class already registered, and that error
        // is accepted.
        if (!::RegisterClassExW(&windowClass) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
            throw std::runtime_error("the progress window class cannot be registered");

        // Centred in the primary monitor's work area, in that monitor's scale.
        const TMonitorLayout layout = CurrentMonitorLayout();
        // The primary monitor's DPI sizes the first frame; it is replaced by the created window's
        // own DPI before any child is made.
        int dpi = layout.Primary().Facts.Dpi;
        const auto s = [&dpi](int logical) { return ZvScale(logical, dpi); };
        const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_APPWINDOW | WS_EX_TOPMOST;
        // AdjustWindowRectEx grows the scaled client rectangle to take in the caption and borders.
        RECT frame{0, 0, s(ClientWidth), s(ClientHeight)};
        ::AdjustWindowRectEx(&frame, style, FALSE, exStyle);
        const RECT work = ToNative(layout.Primary().Facts.DeviceWork);
        const int width = frame.right - frame.left;
        const int height = frame.bottom - frame.top;
        // Centred: with a work area from 0 to 1920 and a width of 400, left is (1920 - 400) / 2 =
        // 760.
        FWindow.Reset(::CreateWindowExW(
            exStyle, ProgressClass, params.Caption.c_str(), style, work.left + (work.right - work.left - width) / 2,
            work.top + (work.bottom - work.top - height) / 2, width, height, nullptr, nullptr, instance, nullptr));
        if (!FWindow)
            throw std::runtime_error("the progress window cannot be created");
        ::SetWindowLongPtrW(FWindow.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        dpi = ZvDpiForWindow(FWindow.Get());
        FDpi = dpi;
        FIconLarge = LoadApplicationIcon(TIconSize::Large, dpi);
        FIconSmall = LoadApplicationIcon(TIconSize::Small, dpi);
        ::SendMessageW(FWindow.Get(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(FIconLarge.Get()));
        ::SendMessageW(FWindow.Get(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(FIconSmall.Get()));

        FFont = TextFont(dpi);
        // 380 - 2 * 16 = 348 logical pixels wide.
        const int inner = ClientWidth - 2 * Margin;
        // Top edges in logical pixels: text at 16, bar at 16+20+6 = 42, detail at 16+20+18+12 =
        // 66. The button sits at 276, 92 (380-16-88 and 136-16-28).
        Child(L"STATIC", params.Text, SS_LEFT | SS_NOPREFIX, TRect::FromSize(Margin, Margin, inner, LineHeight));
        FBar =
            Child(PROGRESS_CLASSW, L"", PBS_SMOOTH, TRect::FromSize(Margin, Margin + LineHeight + 6, inner, BarHeight));
        FDetail = Child(L"STATIC", L"", SS_LEFT | SS_NOPREFIX,
                        TRect::FromSize(Margin, Margin + LineHeight + BarHeight + 12, inner, LineHeight));
        FButton = Child(L"BUTTON", params.CancelText, BS_PUSHBUTTON | WS_TABSTOP,
                        TRect::FromSize(ClientWidth - Margin - ButtonWidth, ClientHeight - Margin - ButtonHeight,
                                        ButtonWidth, ButtonHeight),
                        IDCANCEL);
        ::SendMessageW(FBar, PBM_SETRANGE32, 0, BarSteps);
        ::ShowWindow(FWindow.Get(), SW_SHOWNORMAL);
        ::UpdateWindow(FWindow.Get());
    }
    TWin32ProgressWindow(const TWin32ProgressWindow&) = delete;
    TWin32ProgressWindow& operator=(const TWin32ProgressWindow&) = delete;
    ~TWin32ProgressWindow() override
    {
        // Messages that arrive after this point find no object and fall through to DefWindowProc.
        if (FWindow)
            ::SetWindowLongPtrW(FWindow.Get(), GWLP_USERDATA, 0);
    }

    void SetProgress(double fraction, const std::wstring& detail) override
    {
        // A negative fraction means the whole is unknown, and any value of zero or more sets a
        // position: 0.4567 gives lround(456.7) = 457.
        const bool unknown = fraction < 0;
        // The style is touched only when the mode changes, so repeated calls don't restart the
        // marquee. PBM_SETMARQUEE starts or stops the motion, with 30 ms between steps.
        if (unknown != FMarquee) {
            // A bar that moves on its own while the whole is unknown.
            const LONG_PTR style = ::GetWindowLongPtrW(FBar, GWL_STYLE);
            ::SetWindowLongPtrW(FBar, GWL_STYLE, unknown ? style | PBS_MARQUEE : style & ~LONG_PTR(PBS_MARQUEE));
            ::SendMessageW(FBar, PBM_SETMARQUEE, unknown, 30);
            FMarquee = unknown;
        }
        if (!unknown)
            ::SendMessageW(FBar, PBM_SETPOS, static_cast<WPARAM>(std::lround(fraction * BarSteps)), 0);
        ::SetWindowTextW(FDetail, detail.c_str());
    }

private:
    // Asked for with the Chinese character set, so that where this face is
    // missing the font mapper still picks one with the texts' glyphs.
    static TFontHandle TextFont(int dpi)
    {
        // A negative height asks for character height: 9 points at 96 DPI is -MulDiv(9, 96, 72) =
        // -12, and at 144 DPI it is -18.
        return TFontHandle(::CreateFontW(-MulDiv(TextPointSize, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                         GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                                         DEFAULT_PITCH | FF_DONTCARE, L"Microsoft YaHei"));
    }

    // Moved to a monitor of another scale: the same logical layout, its text
    // in a font made for the new DPI.
    void DpiChanged(int dpi, const RECT& suggested)
    {
        // When the new font can't be made, the children keep the current one and FFont stays as it
        // is.
        TFontHandle font = TextFont(dpi);
        ::SetWindowPos(FWindow.Get(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                       suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
        // Each child is placed from its stored logical rectangle rather than from its current
        // pixels, so repeated moves don't pile up rounding.
        for (const auto& [child, logical] : FChildren) {
            const RECT r = ZvScaleRect(logical, dpi);
            ::SetWindowPos(child, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                           SWP_NOZORDER | SWP_NOACTIVATE);
            if (font)
                ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font.Get()), TRUE);
        }
        if (font)
            FFont = std::move(font); // the old one is no child's font any more
    }

    // Scales the logical rectangle with FDpi and passes id as the control id. IDCANCEL on the
    // button is what makes its clicks reach WindowProc. A child that fails to be created returns
    // null and is not recorded.
    HWND Child(const wchar_t* className, const std::wstring& text, DWORD style, const TRect& logical, int id = 0)
    {
        const RECT r = ZvScaleRect(logical, FDpi);
        HWND child =
            ::CreateWindowExW(0, className, text.c_str(), WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                              r.right - r.left, r.bottom - r.top, FWindow.Get(),
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
        // No redraw is asked for, since the window is shown only after all children exist.
        if (child != nullptr && FFont)
            ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(FFont.Get()), FALSE);
        if (child != nullptr)
            FChildren.emplace_back(child, logical);
        return child;
    }

    // The button and the window's close box both cancel; the window stays
    // until its owner closes it.
    void Cancel()
    {
        ::EnableWindow(FButton, FALSE);
        // A params object with no Cancel callback only disables the button.
        if (FCancel)
            FCancel();
    }

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<TWin32ProgressWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        // Button clicks arrive as WM_COMMAND with IDCANCEL in the low word. WM_CLOSE is swallowed,
        // so DefWindowProc never destroys the window.
        if (self != nullptr && ((message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) || message == WM_CLOSE)) {
            self->Cancel();
            return 0;
        }
        if (self != nullptr && message == WM_DPICHANGED) {
            // The high word of wParam carries the new DPI, and lParam points to the window
            // rectangle the system suggests for it.
            self->DpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        }
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

    std::function<void()> FCancel;
    TFontHandle FFont;
    TIconHandle FIconLarge; // the caption's icons, destroyed after the window
    TIconHandle FIconSmall;
    TWindowHandle FWindow;                         // destroyed before the font it uses
    std::vector<std::pair<HWND, TRect>> FChildren; // and their logical places
    HWND FBar = nullptr;
    HWND FDetail = nullptr;
    HWND FButton = nullptr;
    // Tracks whether the bar is currently in marquee mode.
    bool FMarquee = false;
    // The scale Child uses; the constructor sets it to the window's DPI before the first child.
    int FDpi = ZvLogicalDpi;
};

} // namespace

// Throws runtime_error when the class can't be registered or the window can't be created.
std::unique_ptr<IProgressWindow> ShowWin32ProgressWindow(const TProgressParams& params)
{
    return std::make_unique<TWin32ProgressWindow>(params);
}
