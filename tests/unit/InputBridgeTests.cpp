// The input bridge of the game window: the key filter, right-button drags into
// the page's script, and the messages it must leave alone.
#include "unit/WindowsFixture.h"

#include "platform/WinConst.h"

namespace {

constexpr TNativeHandle PageWindow = 0x77770;    // a window inside the game page's browser
constexpr TNativeHandle ElsewhereWindow = 0x555; // e.g. the login page's browser

class TInputBridgeTest : public TWindowsFixture {
protected:
    void SetUp() override
    {
        StartProgram();
        EnterGame();
        GameBrowser().Descendants = {PageWindow};
    }
    bool Deliver(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam, TNativeHandle to = PageWindow)
    {
        return Fake.Application.Deliver({to, message, wParam, lParam});
    }
    static std::uint32_t Pos(int x, int y) { return static_cast<std::uint32_t>(y) << 16 | static_cast<std::uint32_t>(x); }
};

TEST_F(TInputBridgeTest, KeyFilter)
{
    constexpr std::uint32_t Extended = 0x1000000;
    const struct {
        const char* What;
        std::uint32_t Message;
        std::uint32_t Key;
        std::uint32_t LParam;
        bool Ctrl;
        bool Offered;
    } cases[] = {
        {"Backspace down", 0x100, 8, 0x000E0001, false, true},
        {"Tab down", 0x100, 9, 0x000F0001, false, true},
        {"Enter up", 0x101, 13, 0xC01C0001, false, true},
        {"Enter as a character", 0x102, 13, 0x001C0001, false, true},
        {"cursor left, separate block", 0x100, 37, Extended | 0x4B0001, false, true},
        {"cursor down, separate block", 0x100, 40, Extended | 0x500001, false, true},
        {"Delete, separate block", 0x100, 46, Extended | 0x530001, false, true},
        {"cursor left on the keypad", 0x100, 37, 0x4B0001, false, false},
        {"Delete on the keypad", 0x100, 46, 0x530001, false, false},
        {"letter A", 0x100, 65, 0x1E0001, false, false},
        {"character a", 0x102, 97, 0x1E0001, false, false},
        {"Ctrl+C", 0x100, 67, 0x2E0001, true, true},
        {"Ctrl+V character", 0x102, 22, 0x2F0001, true, true},
        {"system key F10", 0x104, 121, 0x440001, false, false},
        {"Unicode character message with Tab", 0x109, 9, 0, false, true},
        {"not a key message", 0x10A, 9, 0, false, false},
        {"below the key range", 0x0FF, 9, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        for (TAcceleratorResult answer : {TAcceleratorResult::Handled, TAcceleratorResult::NotHandled}) {
            TFakeBrowser& browser = GameBrowser();
            browser.OfferedToAccelerators.clear();
            browser.DispatchedToPage.clear();
            browser.AcceleratorAnswer = answer;
            Fake.Screen.ControlDown = c.Ctrl;
            const bool handled = Deliver(c.Message, c.Key, c.LParam);
            EXPECT_EQ(handled, c.Offered);
            EXPECT_EQ(browser.OfferedToAccelerators.size(), c.Offered ? 1u : 0u);
            // Keys the browser does not take go straight to the page.
            const bool dispatched = c.Offered && answer == TAcceleratorResult::NotHandled;
            EXPECT_EQ(browser.DispatchedToPage.size(), dispatched ? 1u : 0u);
        }
    }
}

TEST_F(TInputBridgeTest, KeysTakeTheNormalPathWhenTheBrowserOffersNoAccelerators)
{
    GameBrowser().AcceleratorAnswer = TAcceleratorResult::Unavailable;
    EXPECT_FALSE(Deliver(0x100, 9, 0));
    EXPECT_TRUE(GameBrowser().DispatchedToPage.empty());
}

TEST_F(TInputBridgeTest, RightButtonDragBecomesScriptCalls)
{
    TFakeBrowser& browser = GameBrowser();
    EXPECT_FALSE(Deliver(0x200, 0, Pos(10, 10))); // hover without the button: normal path
    EXPECT_TRUE(Deliver(0x204, 2, Pos(300, 150)));
    EXPECT_TRUE(FormMain->RightMouseDown());
    EXPECT_TRUE(Deliver(0x200, 2, Pos(301, 152)));
    EXPECT_TRUE(Deliver(0x200, 2, Pos(65535, 40000))); // coordinates are unsigned 16-bit halves
    EXPECT_TRUE(Deliver(0x205, 0, Pos(310, 160)));
    EXPECT_FALSE(FormMain->RightMouseDown());
    EXPECT_FALSE(Deliver(0x200, 0, Pos(311, 161)));
    EXPECT_EQ(browser.ScriptCalls, (std::vector<TScriptCall>{{L"jjssyyllDown", 300, 150},
                                                             {L"jjssyyllMove", 301, 152},
                                                             {L"jjssyyllMove", 65535, 40000},
                                                             {L"jjssyyllUp", 310, 160}}));
}

TEST_F(TInputBridgeTest, ReleaseOutsideKeepsTheDragGoingUntilAReleaseOverThePage)
{
    TFakeBrowser& browser = GameBrowser();
    EXPECT_TRUE(Deliver(0x204, 2, Pos(1, 2)));
    EXPECT_FALSE(Deliver(0x205, 0, Pos(3, 4), ElsewhereWindow));
    EXPECT_TRUE(FormMain->RightMouseDown());
    EXPECT_TRUE(Deliver(0x200, 0, Pos(5, 6)));
    // A double-click of the right button is not taken; the release after it is.
    EXPECT_FALSE(Deliver(0x206, 2, Pos(7, 8)));
    EXPECT_TRUE(Deliver(0x205, 0, Pos(9, 10)));
    EXPECT_EQ(browser.ScriptCalls, (std::vector<TScriptCall>{
                                       {L"jjssyyllDown", 1, 2}, {L"jjssyyllMove", 5, 6}, {L"jjssyyllUp", 9, 10}}));
}

TEST_F(TInputBridgeTest, BusyPagesAndOtherWindowsAreLeftAlone)
{
    TFakeBrowser& browser = GameBrowser();
    browser.BusyValue = true;
    EXPECT_FALSE(Deliver(0x204, 2, Pos(1, 1)));
    EXPECT_FALSE(Deliver(0x100, 9, 0));
    browser.BusyValue = false;
    // The browser's own window is not below itself; other windows are not either.
    EXPECT_FALSE(Deliver(0x204, 2, Pos(1, 1), browser.Handle()));
    EXPECT_FALSE(Deliver(0x204, 2, Pos(1, 1), ElsewhereWindow));
    EXPECT_FALSE(Deliver(0x100, 9, 0, ElsewhereWindow));
    EXPECT_TRUE(browser.ScriptCalls.empty());
    EXPECT_TRUE(browser.OfferedToAccelerators.empty());
    EXPECT_FALSE(FormMain->RightMouseDown());
    // Messages outside the page never ask for the Ctrl key.
    Fake.Screen.ControlKeyQueries = 0;
    Deliver(0x100, 67, 0, ElsewhereWindow);
    EXPECT_EQ(Fake.Screen.ControlKeyQueries, 0);
}

TEST_F(TInputBridgeTest, PagesWithoutTheFunctionsStillNeverSeeRightButtonInput)
{
    TFakeBrowser& browser = GameBrowser();
    browser.ScriptFunctions.clear();
    EXPECT_TRUE(Deliver(0x204, 2, Pos(1, 1)));
    EXPECT_FALSE(FormMain->CallPageScript(L"jjssyyllDown", 1, 1));
    browser.ScriptThrows = true;
    EXPECT_TRUE(Deliver(0x200, 2, Pos(2, 2)));
    EXPECT_TRUE(Deliver(0x205, 2, Pos(2, 2)));
    EXPECT_FALSE(FormMain->CallPageScript(L"jjssyyllUp", 1, 1));
    browser.ScriptThrows = false;
    browser.ScriptFunctions = {L"jjssyyllUp"};
    EXPECT_TRUE(FormMain->CallPageScript(L"jjssyyllUp", 4, 5));
}

TEST_F(TInputBridgeTest, TheHookLivesExactlyAsLongAsTheGameWindow)
{
    ASSERT_TRUE(Fake.Application.Hook);
    FormMain->lblBackservicelistClick();
    Fake.Dispatcher.RunPending();
    EXPECT_FALSE(Fake.Application.Hook);
    EXPECT_FALSE(Deliver(0x204, 2, 0));
}

} // namespace
