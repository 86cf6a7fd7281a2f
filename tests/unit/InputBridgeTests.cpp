// The input bridge of the game window: the right button's events over the game
// page, as its browser reports them, become calls of the page's script.
#include "unit/WindowsFixture.h"

namespace {

using B = TPageButton;

// Before each test the program is started and the game is entered, in that order, so the game
// page's browser exists and already reports to the bridge; Report hands one pointer event to that
// browser and returns whether the bridge took it.
class TInputBridgeTest : public TWindowsFixture {
protected:
    void SetUp() override
    {
        StartProgram();
        EnterGame();
    }
    // A true result means the bridge took the event, so the engine never sees it. overPage
    // defaults to true because most steps happen over the page.
    bool Report(TPageButton what, std::int32_t x, std::int32_t y, bool overPage = true)
    {
        return GameBrowser().Pointer(what, x, y, overPage);
    }
};

// The rules of the right button, over any backend: which events the bridge
// takes (the engine then never sees them) and which script calls they make.
TEST(InputBridge, RightButtonEventsBecomeScriptCalls)
{
    // One reported event, and whether the browser's Pointer call must return true for it.
    struct TStep {
        TPageButton What;
        std::int32_t X, Y;
        bool OverPage;
        bool Taken;
    };
    // Each case has a name for the trace, its events in order, the exact script calls they must
    // make in order, and whether the bridge still counts the button as down at the end.
    const struct {
        const char* What;
        std::vector<TStep> Steps;
        std::vector<TScriptCall> Calls;
        bool DownAfter;
    } cases[] = {
        {"hover without the button is the page's", {{B::Move, 10, 10, true, false}}, {}, false},
        {"press, drag, release",
         {{B::Move, 10, 10, true, false},
          {B::Down, 300, 150, true, true},
          {B::Move, 301, 152, true, true},
          {B::Move, 65535, 40000, true, true},
          {B::Up, 310, 160, true, true},
          {B::Move, 311, 161, true, false}},
         {{L"jjssyyllDown", 300, 150},
          {L"jjssyyllMove", 301, 152},
          {L"jjssyyllMove", 65535, 40000},
          {L"jjssyyllUp", 310, 160}},
         false},
        {"a release away from the page: no Up, the drag goes on",
         {{B::Down, 1, 2, true, true},
          {B::Up, 3, 4, false, false},
          {B::Move, 5, 6, true, true},
          {B::Up, 9, 10, true, true}},
         {{L"jjssyyllDown", 1, 2}, {L"jjssyyllMove", 5, 6}, {L"jjssyyllUp", 9, 10}},
         false},
        {"released away and never again: the drag stays on",
         {{B::Down, 1, 2, true, true}, {B::Up, 3, 4, false, false}},
         {{L"jjssyyllDown", 1, 2}},
         true},
        {"a double click: Down, Up, Up; its second press is the engine's",
         {{B::Down, 7, 8, true, true},
          {B::Up, 7, 8, true, true},
          {B::DoubleClick, 7, 8, true, false},
          {B::Up, 7, 9, true, true}},
         {{L"jjssyyllDown", 7, 8}, {L"jjssyyllUp", 7, 8}, {L"jjssyyllUp", 7, 9}},
         false},
        {"a double click during a drag leaves the drag on",
         {{B::Down, 1, 2, true, true},
          {B::Up, 3, 4, false, false},
          {B::DoubleClick, 5, 6, true, false},
          {B::Move, 7, 8, true, true}},
         {{L"jjssyyllDown", 1, 2}, {L"jjssyyllMove", 7, 8}},
         true},
        {"a release without a press still calls Up", {{B::Up, 4, 4, true, true}}, {{L"jjssyyllUp", 4, 4}}, false},
    };
    // In "press, drag, release" the first Move makes no call and is not taken, because no press
    // came before it. Every step from Down to Up is taken and passed on with its coordinates
    // unchanged: even 65535,40000 lies far outside the 800x600 browser and is still passed on. The
    // Move after Up is no longer taken.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TFakeLog log;
        // A new browser and bridge are made for each case, so no drag state carries from one case
        // into the next.
        TFakeBrowser browser(log, 0x100, TRect::FromSize(0, 0, 800, 600), BrowserSettings::GameFrame, 0x110);
        TInputBridge bridge;
        bridge.SetBrowser(&browser);
        for (const TStep& step : c.Steps)
            EXPECT_EQ(browser.Pointer(step.What, step.X, step.Y, step.OverPage), step.Taken)
                << "event at " << step.X << "," << step.Y;
        // The whole list is compared, so order, coordinates and any extra call all count.
        EXPECT_EQ(browser.ScriptCalls, c.Calls);
        EXPECT_EQ(bridge.RightMouseDown(), c.DownAfter);
        // Letting go must clear the handler the bridge set on the browser; the next line checks
        // this.
        bridge.SetBrowser(nullptr);
        EXPECT_FALSE(browser.PointerHandler) << "the bridge lets go of the browser";
    }
}

// While the page is busy, a press and a release are neither taken nor turned into calls. The press
// also starts no drag, as the RightMouseDown check shows.
TEST_F(TInputBridgeTest, BusyPagesAndOtherBrowsersAreLeftAlone)
{
    TFakeBrowser& browser = GameBrowser();
    browser.BusyValue = true;
    EXPECT_FALSE(Report(B::Down, 1, 1));
    EXPECT_FALSE(Report(B::Up, 1, 1));
    browser.BusyValue = false;
    EXPECT_TRUE(browser.ScriptCalls.empty());
    EXPECT_FALSE(FormMain->RightMouseDown());
    // Only the game page's browser reports to the bridge.
    for (TFakeBrowser* other : Fake.Browsers.Live) {
        // Only the game browser may have a handler; every other live browser must have none.
        if (other != &browser) {
            EXPECT_FALSE(other->PointerHandler);
        }
    }
}

// Taking the event does not depend on the script call succeeding.
TEST_F(TInputBridgeTest, PagesWithoutTheFunctionsStillNeverSeeRightButtonInput)
{
    TFakeBrowser& browser = GameBrowser();
    browser.ScriptFunctions.clear();
    // With no script functions the press is still taken, while a direct call of the function
    // reports false.
    EXPECT_TRUE(Report(B::Down, 1, 1));
    EXPECT_FALSE(FormMain->CallPageScript(L"jjssyyllDown", 1, 1));
    // A script call that throws is still taken, and CallPageScript answers false instead of
    // letting the exception out.
    browser.ScriptThrows = true;
    EXPECT_TRUE(Report(B::Move, 2, 2));
    EXPECT_TRUE(Report(B::Up, 2, 2));
    EXPECT_FALSE(FormMain->CallPageScript(L"jjssyyllUp", 1, 1));
    browser.ScriptThrows = false;
    // With only the Up function back, calling it succeeds again.
    browser.ScriptFunctions = {L"jjssyyllUp"};
    EXPECT_TRUE(FormMain->CallPageScript(L"jjssyyllUp", 4, 5));
}

TEST_F(TInputBridgeTest, TheBridgeListensExactlyAsLongAsTheGameWindow)
{
    TFakeBrowser& game = GameBrowser();
    ASSERT_TRUE(game.PointerHandler);
    // The click closes the game window; RunPending then runs the queued work, and only after that
    // is FormMain null.
    FormMain->lblBackservicelistClick();
    Fake.Dispatcher.RunPending();
    EXPECT_EQ(FormMain, nullptr);
    // Once the window is gone, no live browser keeps a handler, so the bridge stops listening with
    // it.
    for (TFakeBrowser* live : Fake.Browsers.Live) {
        EXPECT_FALSE(live->PointerHandler);
    }
}

} // namespace
