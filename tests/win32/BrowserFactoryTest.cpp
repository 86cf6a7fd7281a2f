// What the browser factory gives every page engine: its browsers as they
// are, the message in the page's place when the engine has none, and the
// message loop's key step shared with the engine's browsers.
#include "platform/win32/browser/ControlHeaders.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fakes/FakeBrowser.h"
#include "platform/win32/browser/BrowserFactory.h"
#include "platform/win32/browser/UnavailableBrowser.h"
#include "win32/BrowserTestWindow.h"

namespace {

// Takes every key of one window for the engine's page.
class TPageKeys final : public IRoutedBrowser {
public:
    HWND Page = nullptr;
    int Taken = 0;
    bool ShowsPageIn(HWND window) const override { return window == Page; }
    bool TakeKey(const MSG&) override
    {
        ++Taken;
        return true;
    }
    bool ReportsPointer() const override { return false; }
    bool TakePointer(const MSG&) override { return false; }
};

// An engine of the test's own: it gives a browser only when told to, and
// puts its page into the router it is handed.
class TTestEngine final : public IBrowserEngine {
public:
    bool Gives = false;
    std::vector<HWND> AskedFor;
    const IBrowser* Given = nullptr;
    TPageKeys Keys;

    ~TTestEngine() override
    {
        if (FRouter)
            FRouter->Remove(Keys);
    }

    std::unique_ptr<IBrowser> NewBrowser(HWND parent, const TRect& bounds, const TBrowserSettings& settings,
                                         const std::shared_ptr<TBrowserInputRouter>& router) override
    {
        AskedFor.push_back(parent);
        if (!Gives)
            return nullptr;
        FRouter = router;
        FRouter->Add(Keys);
        auto browser = std::make_unique<TFakeBrowser>(FLog, reinterpret_cast<TNativeHandle>(parent), bounds, settings,
                                                      TNativeHandle{0x4000});
        Given = browser.get();
        return browser;
    }

private:
    TFakeLog FLog;
    std::shared_ptr<TBrowserInputRouter> FRouter;
};

std::wstring ShownText(const IBrowser& browser)
{
    HWND text = FindWindowExW(reinterpret_cast<HWND>(browser.Handle()), nullptr, L"Static", nullptr);
    wchar_t shown[512] = {};
    if (text)
        GetWindowTextW(text, shown, 512);
    return shown;
}

TEST(BrowserFactory, AnyEngineGetsTheFallbackAndTheLoopsKeyStep)
{
    TBrowserTestWindow parent;
    auto owned = std::make_unique<TTestEngine>();
    TTestEngine& engine = *owned;
    TWinBrowserFactory factory(std::move(owned));
    const TRect bounds = TRect::FromSize(10, 20, 300, 200);

    const std::unique_ptr<IBrowser> fallback = factory.NewBrowserIn(parent.Get(), bounds, BrowserSettings::Login);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(ShownText(*fallback), UnavailableBrowserText);
    EXPECT_EQ(engine.AskedFor, std::vector<HWND>{parent.Get()});

    engine.Gives = true;
    engine.Keys.Page = parent.Get();
    const std::unique_ptr<IBrowser> browser = factory.NewBrowserIn(parent.Get(), bounds, BrowserSettings::Login);
    EXPECT_EQ(browser.get(), engine.Given);

    MSG pageKey{};
    pageKey.hwnd = parent.Get();
    pageKey.message = WM_KEYDOWN;
    pageKey.wParam = VK_TAB;
    MSG otherKey = pageKey;
    otherKey.hwnd = reinterpret_cast<HWND>(fallback->Handle());
    const IMessagePreTranslator& loopStep = factory;
    EXPECT_TRUE(loopStep.PreTranslateMessage(pageKey));
    EXPECT_FALSE(loopStep.PreTranslateMessage(otherKey));
    EXPECT_EQ(engine.Keys.Taken, 1);
}

} // namespace
