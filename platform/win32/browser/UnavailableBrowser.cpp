#include "platform/win32/browser/ControlHeaders.h"
#include "platform/win32/browser/UnavailableBrowser.h"

#include "platform/win32/Dpi.h"
#include "platform/win32/Handles.h"
#include "platform/win32/browser/BrowserHostWindow.h"
#include "platform/win32/browser/UrlCacheClearing.h"

namespace {

// Margin around the message, in logical pixels.
constexpr int TextMargin = 12;
constexpr int TextPointSize = 10;

class TUnavailableBrowser final : public IBrowser {
public:
    TUnavailableBrowser(HWND parent, const TRect& bounds) : FHost(NewBrowserHostWindow(parent, bounds))
    {
        if (!FHost)
            return;
        int dpi = ZvDpiForWindow(FHost.Get());
        // Asked for with the Chinese character set, so that where this face is
        // missing the font mapper still picks one that has the message's glyphs.
        FFont.Reset(CreateFontW(-MulDiv(TextPointSize, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                                DEFAULT_PITCH | FF_DONTCARE, L"Microsoft YaHei"));
        FText.Reset(CreateWindowExW(0, L"STATIC", UnavailableBrowserText, WS_CHILD | WS_VISIBLE | SS_CENTER, 0, 0, 0, 0,
                                    FHost.Get(), nullptr, GetModuleHandleW(nullptr), nullptr));
        if (FText && FFont)
            SendMessageW(FText.Get(), WM_SETFONT, reinterpret_cast<WPARAM>(FFont.Get()), FALSE);
        RECT client{};
        GetClientRect(FHost.Get(), &client);
        PlaceText(client);
    }

    TBrowserEvents& Events() override { return FEvents; }
    void Navigate(const std::wstring&) override {}
    void Refresh() override {}
    void Stop() override {}
    // The cache belongs to the user's system, not to the missing control.
    void ClearCache(std::function<void()> done) override
    {
        if (!FCacheClearing)
            FCacheClearing = std::make_unique<TUrlCacheClearing>();
        FCacheClearing->Start(std::move(done));
    }
    bool Busy() const override { return false; }
    std::wstring LocationName() const override { return {}; }
    std::wstring LocationURL() const override { return {}; }
    void SetBounds(const TRect& bounds) override
    {
        if (FHost)
            PlaceText(PlaceBrowserHostWindow(FHost.Get(), bounds));
    }
    TNativeHandle Handle() const override { return reinterpret_cast<TNativeHandle>(FHost.Get()); }
    // No page: no pointer input over it to report.
    void SetPointerHandler(TPagePointerHandler) override {}
    bool CallScriptFunction(const std::wstring&, std::int32_t, std::int32_t) override { return false; }

private:
    TWindowHandle FHost; // destroyed after the text and font below
    TFontHandle FFont;
    TWindowHandle FText;
    TBrowserEvents FEvents;
    std::unique_ptr<TUrlCacheClearing> FCacheClearing; // made at the first clearing

    void PlaceText(const RECT& client)
    {
        if (!FText)
            return;
        int margin = ZvScale(TextMargin, ZvDpiForWindow(FHost.Get()));
        int width = client.right - client.left - 2 * margin;
        int height = client.bottom - client.top - 2 * margin;
        MoveWindow(FText.Get(), margin, margin, width > 0 ? width : 0, height > 0 ? height : 0, TRUE);
    }
};

} // namespace

std::unique_ptr<IBrowser> NewUnavailableBrowser(HWND parent, const TRect& bounds)
{
    return std::make_unique<TUnavailableBrowser>(parent, bounds);
}
