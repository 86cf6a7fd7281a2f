// The one route of the input over a page: key messages of a page go to that
// page's browser before the message loop's own translation, and the right
// button's messages and pointer moves go to a browser that reports them.
#include "platform/win32/browser/ControlHeaders.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/browser/BrowserInputRouter.h"

namespace {

// Turns a plain number into a window handle. The handle is only compared and never passed to the
// system, so no page needs a real window.
HWND FakeWindow(std::uintptr_t id)
{
    return reinterpret_cast<HWND>(id);
}

// Stands in for a browser. It owns the listed page windows, records each key and pointer message
// handed to it, and gives the same fixed verdict for both kinds.
class TFakeBrowser final : public IRoutedBrowser {
public:
    TFakeBrowser(std::vector<HWND> pageWindows, bool takes, bool reportsPointer = false)
        : FPageWindows(std::move(pageWindows)), FTakes(takes), FReportsPointer(reportsPointer)
    {}
    // Message codes in the order they were offered. Each case clears them first, so a size counts
    // the offers of that case alone.
    std::vector<UINT> Offered;  // key messages
    std::vector<UINT> Reported; // pointer messages

    // One browser may show pages in several windows, as the login browser below does with two; any
    // of them matches.
    bool ShowsPageIn(HWND window) const override
    {
        for (HWND page : FPageWindows)
            if (page == window)
                return true;
        return false;
    }
    bool TakeKey(const MSG& message) override
    {
        Offered.push_back(message.message);
        return FTakes;
    }
    // With the default false, the pointer test expects no pointer message to reach this browser,
    // even for its own page.
    bool ReportsPointer() const override { return FReportsPointer; }
    bool TakePointer(const MSG& message) override
    {
        Reported.push_back(message.message);
        return FTakes;
    }

private:
    std::vector<HWND> FPageWindows;
    bool FTakes;
    bool FReportsPointer;
};

TEST(BrowserInputRouter, OffersKeysToTheBrowserOfThePageOnly)
{
    // login declines every key and game takes every one, so the router's return value shows which
    // browser answered.
    TFakeBrowser login({FakeWindow(0x101), FakeWindow(0x102)}, false);
    TFakeBrowser game({FakeWindow(0x201)}, true);
    TBrowserInputRouter router;
    router.Add(login);
    router.Add(game);

    struct TCase {
        const char* Name;
        HWND Window;
        UINT Message;
        bool Taken;
        std::size_t LoginOffers, GameOffers;
    };
    // A right-button press is not a key. A window no browser shows, or a null window, gets no
    // offer, and the message goes back to the loop as false.
    const TCase cases[] = {
        {"key in the game page, taken", FakeWindow(0x201), WM_KEYDOWN, true, 0, 1},
        {"character in the login page, not taken", FakeWindow(0x102), WM_CHAR, false, 1, 0},
        {"key release in the login page", FakeWindow(0x101), WM_KEYUP, false, 1, 0},
        {"system key in the game page", FakeWindow(0x201), WM_SYSKEYDOWN, true, 0, 1},
        {"mouse message in the game page", FakeWindow(0x201), WM_RBUTTONDOWN, false, 0, 0},
        {"key outside every page", FakeWindow(0x301), WM_KEYDOWN, false, 0, 0},
        {"key without a window", nullptr, WM_KEYDOWN, false, 0, 0},
    };
    for (const TCase& c : cases) {
        login.Offered.clear();
        game.Offered.clear();
        // wParam is 'A' in every case, so only the window and the message code decide the route.
        MSG message{c.Window, c.Message, 'A', 0, 0, {}};
        EXPECT_EQ(router.PreTranslate(message), c.Taken) << c.Name;
        EXPECT_EQ(login.Offered.size(), c.LoginOffers) << c.Name;
        EXPECT_EQ(game.Offered.size(), c.GameOffers) << c.Name;
    }

    // After Remove, the same window gets no offer and the key returns false, so the router must
    // have dropped the browser.
    router.Remove(game);
    game.Offered.clear();
    MSG key{FakeWindow(0x201), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    EXPECT_FALSE(router.PreTranslate(key)) << "a browser that is gone";
    EXPECT_TRUE(game.Offered.empty());
}

// Every keyboard message of the game page reaches the control's accelerator
// handling exactly once, editing keys and the rest alike: taken, the loop
// drops it; left, the loop translates and dispatches it to the page.
TEST(BrowserInputRouter, EveryKeyOfThePageIsOfferedOnce)
{
    // Set into the lParam of the separate-block keys. The keypad cases use the same key codes
    // without it, and both forms must be offered.
    constexpr LPARAM Extended = 0x1000000;
    const struct {
        const char* What;
        UINT Message;
        WPARAM Key;
        LPARAM LParam;
        // Whether an offer is expected; the expected return is this combined with the browser's
        // verdict.
        bool Offered;
    } cases[] = {
        {"Backspace down", 0x100, 8, 0x000E0001, true},
        {"Tab down", 0x100, 9, 0x000F0001, true},
        {"Enter up", 0x101, 13, static_cast<LPARAM>(0xC01C0001u), true},
        {"Enter as a character", 0x102, 13, 0x001C0001, true},
        {"cursor left, separate block", 0x100, 37, Extended | 0x4B0001, true},
        {"cursor down, separate block", 0x100, 40, Extended | 0x500001, true},
        {"Delete, separate block", 0x100, 46, Extended | 0x530001, true},
        {"cursor left on the keypad", 0x100, 37, 0x4B0001, true},
        {"Delete on the keypad", 0x100, 46, 0x530001, true},
        {"letter A", 0x100, 65, 0x1E0001, true},
        {"character a", 0x102, 97, 0x1E0001, true},
        {"Ctrl+C", 0x100, 67, 0x2E0001, true},
        {"Ctrl+V character", 0x102, 22, 0x2F0001, true},
        {"system key F10", 0x104, 121, 0x440001, true},
        {"Unicode character message with Tab", 0x109, 9, 0, true},
        {"not a key message", 0x10A, 9, 0, false},
        {"below the key range", 0x0FF, 9, 0, false},
    };
    // Both verdicts are run. A taken key must return true and a declined one false, while the
    // offer count stays at one either way.
    for (bool takes : {true, false}) {
        // This browser also reports pointer messages, so an empty Reported list shows that key
        // messages never take the pointer route.
        TFakeBrowser game({FakeWindow(0x201)}, takes, true);
        TBrowserInputRouter router;
        router.Add(game);
        for (const auto& c : cases) {
            game.Offered.clear();
            game.Reported.clear();
            MSG message{FakeWindow(0x201), c.Message, c.Key, c.LParam, 0, {}};
            // For example, "Tab down" with takes false must return false yet still leave one
            // offer, while "not a key message" returns false with no offer under either verdict.
            EXPECT_EQ(router.PreTranslate(message), c.Offered && takes) << c.What;
            EXPECT_EQ(game.Offered.size(), c.Offered ? 1u : 0u) << c.What;
            EXPECT_TRUE(game.Reported.empty()) << c.What;
        }
    }
}

TEST(BrowserInputRouter, PointerMessagesGoToTheBrowserThatReportsThem)
{
    // login keeps the default of reporting nothing, so no pointer message may reach it even in its
    // own page.
    TFakeBrowser login({FakeWindow(0x101)}, false);
    TFakeBrowser game({FakeWindow(0x201)}, true, true);
    TBrowserInputRouter router;
    router.Add(login);
    router.Add(game);
    // Right presses, releases, double clicks and moves in the game page are taken with one report
    // each. A left press stays with the page, and a window away from the game page or a null one
    // reaches no browser.
    const struct {
        const char* What;
        HWND Window;
        UINT Message;
        bool Taken;
        std::size_t GameReports;
    } cases[] = {
        {"right press in the game page", FakeWindow(0x201), WM_RBUTTONDOWN, true, 1},
        {"move in the game page", FakeWindow(0x201), WM_MOUSEMOVE, true, 1},
        {"right release in the game page", FakeWindow(0x201), WM_RBUTTONUP, true, 1},
        {"second press of a double click", FakeWindow(0x201), WM_RBUTTONDBLCLK, true, 1},
        {"left press: the page's", FakeWindow(0x201), WM_LBUTTONDOWN, false, 0},
        {"right release away from the page", FakeWindow(0x301), WM_RBUTTONUP, false, 0},
        {"right press in a page that reports nothing", FakeWindow(0x101), WM_RBUTTONDOWN, false, 0},
        {"without a window", nullptr, WM_RBUTTONDOWN, false, 0},
    };
    for (const auto& c : cases) {
        game.Reported.clear();
        login.Reported.clear();
        // wParam and lParam are zero here; only the window and the code vary.
        EXPECT_EQ(router.PreTranslate(MSG{c.Window, c.Message, 0, 0, 0, {}}), c.Taken) << c.What;
        EXPECT_EQ(game.Reported.size(), c.GameReports) << c.What;
        EXPECT_TRUE(login.Reported.empty()) << c.What;
        // The game browser takes keys, but no pointer message may arrive through the key route.
        EXPECT_TRUE(game.Offered.empty()) << c.What;
    }
}

} // namespace
