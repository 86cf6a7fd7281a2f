// The browser hosted in a plain window, with the system's control as Wine
// provides it: it is created, sited and activated, navigates and raises its
// navigation events, but renders no document.
#include "platform/win32/browser/ControlHeaders.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/win32/browser/BrowserEmulation.h"
#include "platform/win32/browser/BrowserFactory.h"
#include "platform/win32/browser/WebBrowserEngine.h"
#include "platform/win32/browser/UnavailableBrowser.h"
#include "platform/win32/browser/WebBrowserHost.h"
#include "ui/uInputBridge.h"
#include "win32/BrowserTestWindow.h"
#include "win32/WindowTestSupport.h"

namespace {

// Nothing listens on the discard port: the fetch fails at once.
constexpr wchar_t UnreachablePage[] = L"http://127.0.0.1:9/zv-page.html";

ULONG References(const TComPtr<IUnknown>& object)
{
    object->AddRef();
    return object->Release();
}

RECT RectInParent(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Logical 96-DPI pixels in device pixels at the DPI the test run is set to.
RECT Scaled(HWND, const TRect& logical)
{
    int dpi = ExpectedDpi();
    return {MulDiv(logical.Left, dpi, 96), MulDiv(logical.Top, dpi, 96), MulDiv(logical.Right, dpi, 96),
            MulDiv(logical.Bottom, dpi, 96)};
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

HWND ChildOfClass(HWND parent, const wchar_t* className)
{
    return FindWindowExW(parent, nullptr, className, nullptr);
}

TEST(BrowserHost, LivesInItsParentAndGivesBackEveryReference)
{
    TBrowserTestWindow parent;
    // The control itself, also without its HTML engine.
    TWinBrowserFactory factory(NewWebBrowserEngine(CLSID_WebBrowser, nullptr));
    const TRect bounds = TRect::FromSize(367, 97, 632, 368);
    std::unique_ptr<IBrowser> browser = factory.NewBrowserIn(parent.Get(), bounds, BrowserSettings::Login);
    auto* host = dynamic_cast<TWebBrowserHost*>(browser.get());
    ASSERT_NE(host, nullptr) << "the control could not be hosted";

    HWND window = reinterpret_cast<HWND>(browser->Handle());
    ASSERT_TRUE(IsWindow(window));
    EXPECT_EQ(GetParent(window), parent.Get());
    EXPECT_TRUE(SameRect(RectInParent(window), Scaled(parent.Get(), bounds)));

    // The control's own window, and the page's windows that a navigation puts below it.
    bool failed = false;
    browser->Events().NavigateError = [&](const std::wstring&, int) { failed = true; };
    browser->Navigate(UnreachablePage);
    TBrowserTestWindow::Pump([&] { return failed; }, 15000);
    HWND control = GetWindow(window, GW_CHILD);
    ASSERT_NE(control, nullptr);
    HWND view = GetWindow(control, GW_CHILD);
    ASSERT_NE(view, nullptr);
    struct TCase {
        const char* Name;
        HWND Window;
        bool Descendant;
    };
    const TCase cases[] = {
        {"a window of the page", view, true}, {"the control's own window", control, false},
        {"the host window", window, false},   {"the parent", parent.Get(), false},
        {"no window", nullptr, false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(host->IsPageWindow(c.Window), c.Descendant) << c.Name;

    // The control follows the bounds.
    const TRect moved = TRect::FromSize(20, 30, 200, 150);
    browser->SetBounds(moved);
    RECT expected = Scaled(parent.Get(), moved);
    EXPECT_TRUE(SameRect(RectInParent(window), expected));
    RECT controlRect{};
    GetClientRect(control, &controlRect);
    EXPECT_EQ(controlRect.right, expected.right - expected.left);
    EXPECT_EQ(controlRect.bottom, expected.bottom - expected.top);

    // No document here: the page-dependent operations answer emptily.
    EXPECT_TRUE(host->PageInputs().Inputs.empty());
    EXPECT_TRUE(host->PageInputs().Answered);
    EXPECT_FALSE(browser->CallScriptFunction(L"jjssyyllDown", 300, 150));
    browser->Stop();
    browser->Refresh();

    TComPtr<IUnknown> site = host->Site();
    TComPtr<IUnknown> sink = host->EventSink();
    ASSERT_TRUE(site);
    ASSERT_TRUE(sink);
    EXPECT_GT(References(site), 2u) << "the control holds the site";
    EXPECT_GT(References(sink), 2u) << "the control holds the event sink";
    browser.reset();
    EXPECT_FALSE(IsWindow(window));
    MSG key{view, WM_KEYDOWN, VK_TAB, 0, 0, {}};
    EXPECT_FALSE(factory.PreTranslateMessage(key)) << "a browser that is gone takes no keys";
    EXPECT_EQ(References(site), 1u) << "only this test still holds the site";
    EXPECT_EQ(References(sink), 1u) << "only this test still holds the event sink";
}

// A mouse message carries device pixels; the page is laid out in CSS pixels.
// At 150 % (144 DPI) a press 450 x 225 device pixels into the control is at
// 300 x 150 in the page, at 200 % at 225 x 112.
TEST(BrowserHost, PagePointsAreInCssPixelsOnScaledDisplays)
{
    TBrowserTestWindow parent;
    TWinBrowserFactory factory(NewWebBrowserEngine(CLSID_WebBrowser, nullptr));
    std::unique_ptr<IBrowser> browser =
        factory.NewBrowserIn(parent.Get(), TRect::FromSize(0, 54, 900, 600), BrowserSettings::GameFrame);
    auto* host = dynamic_cast<TWebBrowserHost*>(browser.get());
    ASSERT_NE(host, nullptr);
    const int dpi = ExpectedDpi();
    const TPoint page = host->PagePoint(450, 225);
    EXPECT_EQ(page.X, 450 * 96 / dpi);
    EXPECT_EQ(page.Y, 225 * 96 / dpi);
    if (dpi == 144) {
        EXPECT_EQ(page.X, 300);
        EXPECT_EQ(page.Y, 150);
    } else if (dpi == 192) {
        EXPECT_EQ(page.X, 225);
        EXPECT_EQ(page.Y, 112);
    }
    EXPECT_EQ(host->PagePoint(0, 0).X, 0);
}

// The right button over the real control's page, through the message loop's
// step, with the game window's bridge: a release away from the page reaches
// nobody (no Up), a double click gives Down, Up, Up (its second press is the
// control's), and the points are the page's CSS pixels.
TEST(BrowserHost, RightButtonOverThePageReachesTheBridgeThroughTheLoopStep)
{
    TBrowserTestWindow parent;
    TWinBrowserFactory factory(NewWebBrowserEngine(CLSID_WebBrowser, nullptr));
    std::unique_ptr<IBrowser> browser =
        factory.NewBrowserIn(parent.Get(), TRect::FromSize(0, 0, 600, 400), BrowserSettings::Login);
    ASSERT_NE(dynamic_cast<TWebBrowserHost*>(browser.get()), nullptr);
    bool failed = false;
    browser->Events().NavigateError = [&](const std::wstring&, int) { failed = true; };
    browser->Navigate(UnreachablePage);
    TBrowserTestWindow::Pump([&] { return failed; }, 15000);
    HWND control = GetWindow(reinterpret_cast<HWND>(browser->Handle()), GW_CHILD);
    ASSERT_NE(control, nullptr);
    HWND view = GetWindow(control, GW_CHILD);
    ASSERT_NE(view, nullptr);

    const IMessagePreTranslator& loopStep = factory;
    const auto at = [](int x, int y) { return static_cast<LPARAM>(static_cast<std::uint32_t>(y) << 16 | x); };
    EXPECT_FALSE(loopStep.PreTranslateMessage(MSG{view, WM_RBUTTONDOWN, MK_RBUTTON, at(4, 4), 0, {}}))
        << "no handler: the control's own";

    TInputBridge bridge;
    bridge.SetBrowser(browser.get());
    struct TSeen {
        TPageButton What;
        TPoint At;
        bool Taken;
        bool operator==(const TSeen&) const = default;
    };
    std::vector<TSeen> seen;
    browser->SetPointerHandler([&](const TPagePointerEvent& event) {
        const bool taken = bridge.PagePointer(event);
        seen.push_back({event.What, event.At, taken});
        return taken;
    });
    const struct {
        HWND Window;
        UINT Message;
        LPARAM Point;
        bool Taken;
    } steps[] = {
        {view, WM_MOUSEMOVE, at(10, 10), false}, // hover: the page's
        {view, WM_RBUTTONDOWN, at(450, 225), true},
        {view, WM_MOUSEMOVE, at(460, 230), true},
        {parent.Get(), WM_RBUTTONUP, at(900, 700), false}, // away from the page
        {view, WM_MOUSEMOVE, at(470, 240), true},          // the drag goes on
        {view, WM_RBUTTONUP, at(480, 250), true},
        {view, WM_RBUTTONDOWN, at(30, 30), true},
        {view, WM_RBUTTONUP, at(30, 30), true},
        {view, WM_RBUTTONDBLCLK, at(30, 30), false},
        {view, WM_RBUTTONUP, at(30, 30), true},
        {view, WM_LBUTTONDOWN, at(30, 30), false}, // the left button is the page's
    };
    for (const auto& step : steps)
        EXPECT_EQ(loopStep.PreTranslateMessage(MSG{step.Window, step.Message, 0, step.Point, 0, {}}), step.Taken)
            << "message " << step.Message;
    const int dpi = ExpectedDpi();
    const auto css = [dpi](int x, int y) { return TPoint{x * 96 / dpi, y * 96 / dpi}; };
    const std::vector<TSeen> expected = {
        {TPageButton::Move, css(10, 10), false},  {TPageButton::Down, css(450, 225), true},
        {TPageButton::Move, css(460, 230), true}, {TPageButton::Move, css(470, 240), true},
        {TPageButton::Up, css(480, 250), true},   {TPageButton::Down, css(30, 30), true},
        {TPageButton::Up, css(30, 30), true},     {TPageButton::DoubleClick, css(30, 30), false},
        {TPageButton::Up, css(30, 30), true},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(bridge.RightMouseDown());
    bridge.SetBrowser(nullptr);
    EXPECT_FALSE(loopStep.PreTranslateMessage(MSG{view, WM_RBUTTONDOWN, MK_RBUTTON, at(4, 4), 0, {}}))
        << "the bridge let go";
}

TEST(BrowserHost, BeforeNavigate2CanCancelANavigation)
{
    for (bool cancel : {true, false}) {
        TBrowserTestWindow parent;
        // The control itself, also without its HTML engine.
        TWinBrowserFactory factory(NewWebBrowserEngine(CLSID_WebBrowser, nullptr));
        std::unique_ptr<IBrowser> browser =
            factory.NewBrowserIn(parent.Get(), TRect::FromSize(0, 0, 400, 300), BrowserSettings::GameFrame);
        ASSERT_NE(dynamic_cast<TWebBrowserHost*>(browser.get()), nullptr);
        std::vector<std::wstring> before;
        std::vector<std::wstring> errors;
        browser->Events().BeforeNavigate2 = [&](const TNavigation& navigation) {
            before.push_back(navigation->Url());
            if (cancel)
                navigation->Cancel();
        };
        browser->Events().NavigateError = [&](const std::wstring& url, int) { errors.push_back(url); };

        browser->Navigate(UnreachablePage);
        // A navigation that goes ahead fails quickly here; a cancelled one never gets that far.
        // (The machine may be busy: a navigation that goes ahead is given a long time.)
        bool failed = TBrowserTestWindow::Pump([&] { return !errors.empty(); }, cancel ? 1500 : 30000);

        EXPECT_EQ(before, std::vector<std::wstring>{UnreachablePage}) << "cancel " << cancel;
        EXPECT_EQ(failed, !cancel) << "cancel " << cancel << ", location "
                                   << testing::PrintToString(browser->LocationURL());
        EXPECT_EQ(browser->LocationURL() == UnreachablePage, !cancel) << "cancel " << cancel;
        // Our failure face for the navigation that failed, none for the refused one.
        EXPECT_EQ(dynamic_cast<TWebBrowserHost*>(browser.get())->ShowsFailureFace(), !cancel) << "cancel " << cancel;
    }
}

// The whole road on the real control: a game page that cannot be reached
// gets our face; Enter on its focused "重试", and the window's Refresh, ask
// the control for the same address again, with the loading sign meanwhile.
TEST(BrowserHost, AnUnreachablePageShowsOurFaceAndRetryAsksForItAgain)
{
    TBrowserTestWindow parent;
    TWinBrowserFactory factory(NewWebBrowserEngine(CLSID_WebBrowser, nullptr));
    std::unique_ptr<IBrowser> browser =
        factory.NewBrowserIn(parent.Get(), TRect::FromSize(0, 54, 800, 500), BrowserSettings::GameFrame);
    auto* host = dynamic_cast<TWebBrowserHost*>(browser.get());
    ASSERT_NE(host, nullptr);
    std::vector<std::wstring> before;
    int errors = 0;
    browser->Events().BeforeNavigate2 = [&](const TNavigation& navigation) { before.push_back(navigation->Url()); };
    browser->Events().NavigateError = [&](const std::wstring&, int) { ++errors; };
    SetFocus(reinterpret_cast<HWND>(browser->Handle()));

    browser->Navigate(UnreachablePage);
    ASSERT_TRUE(TBrowserTestWindow::Pump([&] { return host->ShowsFailureFace(); }, 30000));
    HWND button = host->RetryButton();
    EXPECT_EQ(GetFocus(), button);
    EXPECT_EQ(browser->LocationURL(), UnreachablePage) << "the control still names the failed address";

    SendMessageW(button, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_FALSE(host->ShowsFailureFace()) << "Enter presses it";
    EXPECT_TRUE(host->ShowsLoadingSign());
    ASSERT_TRUE(TBrowserTestWindow::Pump([&] { return errors == 2 && host->ShowsFailureFace(); }, 30000))
        << "the second try fails as the first";

    browser->Refresh();
    EXPECT_TRUE(host->ShowsLoadingSign());
    ASSERT_TRUE(TBrowserTestWindow::Pump([&] { return errors == 3 && host->ShowsFailureFace(); }, 30000));
    EXPECT_EQ(before, std::vector<std::wstring>(3, UnreachablePage));
}

TEST(BrowserHost, TheFactoryBringsTheOleItsBrowsersNeed)
{
    // A thread on which nothing has set up COM or OLE, like a fresh GUI thread.
    bool hosted = false;
    bool clipboardOpens = false;
    std::thread gui([&] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"ZvOleThreadParent";
        RegisterClassW(&windowClass);
        HWND parent = CreateWindowExW(0, L"ZvOleThreadParent", L"", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                                      nullptr, windowClass.hInstance, nullptr);
        {
            // The control itself, also without its HTML engine.
            TWinBrowserFactory factory(NewWebBrowserEngine(CLSID_WebBrowser, nullptr));
            std::unique_ptr<IBrowser> browser =
                factory.NewBrowserIn(parent, TRect::FromSize(0, 0, 300, 200), BrowserSettings::Login);
            hosted = dynamic_cast<TWebBrowserHost*>(browser.get()) != nullptr;
            // Copy and paste in pages go through the OLE clipboard.
            TComPtr<IDataObject> clipboard;
            clipboardOpens = SUCCEEDED(OleGetClipboard(clipboard.Put()));
        }
        DestroyWindow(parent);
    });
    gui.join();
    EXPECT_TRUE(hosted);
    EXPECT_TRUE(clipboardOpens);
}

std::wstring ExecutableName()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring text = path;
    return text.substr(text.find_last_of(L'\\') + 1);
}

TEST(BrowserHost, DocumentModeIsSetBeforeTheFirstBrowserAndForgottenAfterTheLast)
{
    const std::wstring name = ExecutableName();
    RegDeleteKeyValueW(HKEY_CURRENT_USER, BrowserEmulationKey, name.c_str());
    DWORD mode = 0;
    DWORD size = sizeof mode;
    ASSERT_NE(
        RegGetValueW(HKEY_CURRENT_USER, BrowserEmulationKey, name.c_str(), RRF_RT_REG_DWORD, nullptr, &mode, &size),
        ERROR_SUCCESS);

    {
        TBrowserTestWindow parent;
        // The control itself, also without its HTML engine.
        TWinBrowserFactory factory(NewWebBrowserEngine(CLSID_WebBrowser, nullptr));
        std::unique_ptr<IBrowser> browser =
            factory.NewBrowserIn(parent.Get(), TRect::FromSize(0, 0, 200, 100), BrowserSettings::Announcement);
        size = sizeof mode;
        ASSERT_EQ(
            RegGetValueW(HKEY_CURRENT_USER, BrowserEmulationKey, name.c_str(), RRF_RT_REG_DWORD, nullptr, &mode, &size),
            ERROR_SUCCESS);
        EXPECT_EQ(mode, 11001u);
    }
    // This program is not the installed copy (vk.exe): nothing is left under its name.
    size = sizeof mode;
    EXPECT_NE(
        RegGetValueW(HKEY_CURRENT_USER, BrowserEmulationKey, name.c_str(), RRF_RT_REG_DWORD, nullptr, &mode, &size),
        ERROR_SUCCESS);
}

// No class of this identity is registered: creation fails as on a system without the control.
constexpr CLSID MissingEngine = {0x7a1f3c55, 0x0d1e, 0x4b8a, {0x9e, 0x21, 0x5c, 0x33, 0x0b, 0x6d, 0x2f, 0x90}};

TEST(BrowserHost, WithoutTheControlAMessageTakesThePageAndEverythingIsHarmless)
{
    TBrowserTestWindow parent;
    TWinBrowserFactory factory(NewWebBrowserEngine(MissingEngine, nullptr));
    std::unique_ptr<IBrowser> browser =
        factory.NewBrowserIn(parent.Get(), TRect::FromSize(10, 20, 300, 200), BrowserSettings::Login);
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(dynamic_cast<TWebBrowserHost*>(browser.get()), nullptr);

    HWND window = reinterpret_cast<HWND>(browser->Handle());
    ASSERT_TRUE(IsWindow(window));
    EXPECT_EQ(GetParent(window), parent.Get());
    EXPECT_TRUE(IsWindowVisible(window));
    HWND text = ChildOfClass(window, L"Static");
    ASSERT_NE(text, nullptr);
    wchar_t shown[512] = {};
    GetWindowTextW(text, shown, 512);
    EXPECT_STREQ(shown, UnavailableBrowserText);
    EXPECT_EQ(std::wstring(shown).rfind(L"无法加载网页组件", 0), 0u);

    int events = 0;
    browser->Events().BeforeNavigate2 = [&](const TNavigation&) { ++events; };
    browser->Events().NavigateError = [&](const std::wstring&, int) { ++events; };
    browser->Navigate(UnreachablePage);
    browser->Refresh();
    browser->Stop();
    TBrowserTestWindow::Pump([] { return false; }, 300);
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(browser->Busy());
    EXPECT_EQ(browser->LocationURL(), L"");
    EXPECT_EQ(browser->LocationName(), L"");
    EXPECT_FALSE(browser->CallScriptFunction(L"jjssyyllDown", 1, 2));
    // No page: its window's input takes the loop's normal path.
    int reports = 0;
    browser->SetPointerHandler([&](const TPagePointerEvent&) { return ++reports > 0; });
    const IMessagePreTranslator& loopStep = factory;
    for (UINT message : {UINT(WM_KEYDOWN), UINT(WM_RBUTTONDOWN), UINT(WM_MOUSEMOVE)})
        EXPECT_FALSE(loopStep.PreTranslateMessage(MSG{text, message, VK_TAB, 0, 0, {}})) << message;
    EXPECT_EQ(reports, 0);

    // The message follows the window's size.
    const TRect moved = TRect::FromSize(0, 0, 500, 400);
    browser->SetBounds(moved);
    EXPECT_TRUE(SameRect(RectInParent(window), Scaled(parent.Get(), moved)));
    RECT textRect = RectInParent(text);
    EXPECT_GT(textRect.right - textRect.left, (Scaled(parent.Get(), moved).right * 3) / 4);

    browser.reset();
    EXPECT_FALSE(IsWindow(window));
}

TEST(BrowserHost, WithoutItsHtmlEngineTheControlIsNotHostedAndTheMessageTakesThePage)
{
    TBrowserTestWindow parent;
    TWinBrowserFactory factory(NewWebBrowserEngine(CLSID_WebBrowser, &MissingEngine));
    std::unique_ptr<IBrowser> browser =
        factory.NewBrowserIn(parent.Get(), TRect::FromSize(10, 20, 300, 200), BrowserSettings::Login);
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(dynamic_cast<TWebBrowserHost*>(browser.get()), nullptr);
    HWND window = reinterpret_cast<HWND>(browser->Handle());
    EXPECT_EQ(ChildOfClass(window, L"Shell Embedding"), nullptr);
    HWND text = ChildOfClass(window, L"Static");
    ASSERT_NE(text, nullptr);
    wchar_t shown[512] = {};
    GetWindowTextW(text, shown, 512);
    EXPECT_STREQ(shown, UnavailableBrowserText);
}

} // namespace
