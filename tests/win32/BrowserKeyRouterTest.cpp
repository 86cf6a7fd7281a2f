// Key messages of a page go to that page's browser before the message loop's
// own translation.
#include "platform/win32/browser/ControlHeaders.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/browser/BrowserKeyRouter.h"

namespace {

// A plain number as a handle, only compared and never used as a real window.
HWND FakeWindow(std::uintptr_t id) { return reinterpret_cast<HWND>(id); }

// Key-only fake: it records each offered message code and answers with one fixed verdict. Unlike
// the input router's fake, it has no pointer side.
class TFakeBrowser final : public IKeyRoutedBrowser {
public:
    TFakeBrowser(std::vector<HWND> pageWindows, bool takes) : FPageWindows(std::move(pageWindows)), FTakes(takes) {}
    std::vector<UINT> Offered;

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

private:
    std::vector<HWND> FPageWindows;
    bool FTakes;
};

TEST(BrowserKeyRouter, OffersKeysToTheBrowserOfThePageOnly)
{
    TFakeBrowser login({FakeWindow(0x101), FakeWindow(0x102)}, false);
    TFakeBrowser game({FakeWindow(0x201)}, true);
    TBrowserKeyRouter router;
    router.Add(login);
    router.Add(game);

    struct TCase {
        const char* Name;
        HWND Window;
        UINT Message;
        bool Taken;
        std::size_t LoginOffers, GameOffers;
    };
    // Same cases as for the input router: a mouse message, a window no browser shows, or a null
    // window gets no offer and returns false.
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
        MSG message{c.Window, c.Message, 'A', 0, 0, {}};
        // The return is the verdict of the one browser offered the message, or false when none is
        // offered.
        EXPECT_EQ(router.PreTranslate(message), c.Taken) << c.Name;
        EXPECT_EQ(login.Offered.size(), c.LoginOffers) << c.Name;
        EXPECT_EQ(game.Offered.size(), c.GameOffers) << c.Name;
    }

    // Once the browser is removed, a Tab key in its old window gets no offer and returns false.
    router.Remove(game);
    game.Offered.clear();
    MSG key{FakeWindow(0x201), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    EXPECT_FALSE(router.PreTranslate(key)) << "a browser that is gone";
    EXPECT_TRUE(game.Offered.empty());
}

} // namespace
