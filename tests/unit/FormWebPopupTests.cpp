// The announcement window over fakes: its layout, the automatic close, the
// placement in the corner of the work area, the once-only record in the
// history and the ways it closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "common/uPublicUnit.h"
#include "common/uSettingsFile.h"
#include "fakes/FakePorts.h"
#include "ui/uFormWebPopup.h"

namespace {

// Each test gets fresh ports, a context wired to them and one popup built from that context; tests
// that loop over cases replace Popup, and the helpers below read whichever popup is current.
class FormWebPopup : public ::testing::Test {
public:
    TFakePorts Fake;
    TUiContext Context;
    std::unique_ptr<TFormWebPopup> Popup;

    FormWebPopup()
    {
        Context.Ports = Fake.Ports();
        // The popup is built from Context, so Ports has to be set on the line before; swapping the
        // two lines would build it without the test's ports.
        Popup = std::make_unique<TFormWebPopup>(Context);
    }

    TFakeWindow& Window() const { return AsFake(Popup->Window()); }
    // A dynamic_cast to a reference throws std::bad_cast if the browser is not a TFakeBrowser, so
    // a wrong type fails the test at once.
    TFakeBrowser& Browser() const { return dynamic_cast<TFakeBrowser&>(Popup->Browser()); }
    // Raises the browser's navigate-complete event, as a page finishing its load; the default
    // address is the one most tests navigate to.
    void Complete(const std::wstring& url = L"http://www.zenqo.test/notice/101.html")
    {
        Browser().EventsValue.NavigateComplete2(url);
    }
    std::wstring History() const
    {
        // Reads History/PopupList from the settings file with an empty default and a limit of 260
        // characters, so an empty result means nothing was recorded.
        return Fake.Profile.ReadString(GetSettingsFilePath(Context.Ports), L"History", L"PopupList", L"", 260);
    }
    int LogCount(const std::string& entry) const
    {
        // Counts exact matches in the log, so comparing a count before and after a step shows
        // whether that step ran again.
        return static_cast<int>(std::count(Fake.Log.Entries.begin(), Fake.Log.Entries.end(), entry));
    }
};

// Checks the window as built but not yet shown: 258 by 160, hidden both to the form and natively,
// with no timer armed before InitPopupParam.
TEST_F(FormWebPopup, IsASmallToolWindowWithItsPictureCloseAreaAndBrowser)
{
    const TFakeWindow& window = Window();
    EXPECT_EQ(window.Params.ClassName, L"TFormWebPopup");
    EXPECT_EQ(window.Params.Caption, L"Zenqo\u516c\u544a");
    EXPECT_TRUE(window.Params.DesktopParent);
    EXPECT_EQ(window.Params.Owner, nullptr);
    EXPECT_TRUE(window.Traits().ToolWindow);
    EXPECT_EQ(window.Bounds().Width(), 258);
    EXPECT_EQ(window.Bounds().Height(), 160);
    EXPECT_FALSE(window.Visible());
    EXPECT_FALSE(window.NativeVisible());

    const TFakePicture& back = window.Picture("PopupBackImage");
    EXPECT_EQ(back.Bounds(), TRect::FromSize(0, 0, 258, 160));
    EXPECT_FALSE(back.Params.Enabled);
    // The close picture is found by an empty name; its box starts at x 230 and is 26 wide, so it
    // ends at 256, two pixels inside the 258 width.
    const TFakePicture& close = window.Picture("");
    EXPECT_EQ(close.Bounds(), TRect::FromSize(230, 3, 26, 25));
    EXPECT_EQ(close.Params.Cursor, TCursor::HandPoint);

    // The browser box ends at 6+246=252 and 26+128=154, which leaves margins inside the 258 by 160
    // window.
    EXPECT_EQ(Browser().BoundsValue, TRect::FromSize(6, 26, 246, 128));
    EXPECT_TRUE(Browser().Settings.Silent);
    EXPECT_EQ(Browser().Settings.UserInterfaceOptions, BrowserSettings::Announcement.UserInterfaceOptions);
    EXPECT_TRUE(Browser().Settings.DisableAllPopupMenus);
    EXPECT_TRUE(Window().Timers.empty());
}

TEST_F(FormWebPopup, DelayArmsTheAutomaticCloseFromTheCall)
{
    const struct {
        std::int32_t Delay;
        std::optional<unsigned> Timer; // nothing: no automatic close
    } cases[] = {{5000, 5000u}, {1, 1u}, {0, std::nullopt}, {-1, 120000u}, {-2147483647 - 1, 120000u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Delay);
        // A fresh popup for each case, so each one starts with no timers.
        Popup = std::make_unique<TFormWebPopup>(Context);
        Popup->InitPopupParam(L"http://www.zenqo.test/notice/101.html", 101, c.Delay, 400, 300);
        EXPECT_EQ(Browser().Navigations, std::vector<std::wstring>{L"http://www.zenqo.test/notice/101.html"});
        EXPECT_TRUE(Window().NativeVisible());
        if (!c.Timer) {
            EXPECT_TRUE(Window().Timers.empty());
            continue;
        }
        ASSERT_EQ(Window().Timers.count(TFormWebPopup::tmrAutoClose), 1u);
        EXPECT_EQ(Window().Timers.at(TFormWebPopup::tmrAutoClose), *c.Timer);
        // The tick hides the window, also while the page still loads.
        Window().FireTimer(TFormWebPopup::tmrAutoClose);
        EXPECT_FALSE(Window().Visible());
        EXPECT_FALSE(Window().NativeVisible());
        // A first completed navigation after that records it and shows it
        // again; the timer, still running, hides it at its next tick.
        Complete();
        EXPECT_EQ(History(), L"101,");
        EXPECT_TRUE(Window().Visible());
        EXPECT_EQ(Window().Bounds().Width(), 258); // the feed's size is not used
        Window().FireTimer(TFormWebPopup::tmrAutoClose);
        EXPECT_FALSE(Window().Visible());
        // Clearing the profile files gives the next case an empty History; otherwise "101," would
        // already be there.
        Fake.Profile.Files.clear();
    }
}

TEST_F(FormWebPopup, ParksOutsideTheWorkAreaThenComesIntoItsCorner)
{
    const struct {
        const char* Taskbar;
        TRect Work;
        TPoint Parked;
        TPoint InView;
    } cases[] = {
        {"bottom", {0, 0, 1366, 728}, {1366, 728}, {1366 - 258, 728 - 160}},
        {"right", {0, 0, 1306, 768}, {1306, 768}, {1306 - 258, 768 - 160}},
        {"left and top", {62, 30, 1366, 768}, {1366, 768}, {1366 - 258, 768 - 160}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Taskbar);
        Fake.Screen.Work = c.Work;
        Popup = std::make_unique<TFormWebPopup>(Context);
        Popup->InitPopupParam(L"http://a/1", 1, 0, 0, 0);
        EXPECT_EQ(Window().Bounds().TopLeft(), c.Parked);
        EXPECT_TRUE(Window().NativeVisible());
        // While parked, the window is natively visible but is not brought to the foreground.
        EXPECT_FALSE(Window().Foreground);
        Complete();
        EXPECT_EQ(Window().Bounds(), TRect::FromSize(c.InView.X, c.InView.Y, 258, 160));
        EXPECT_TRUE(Window().Visible());
        EXPECT_TRUE(Window().NativeVisible());
    }
}

TEST_F(FormWebPopup, SeveralCompletedNavigationsRecordAndMoveOnce)
{
    // With "7," already stored, three completions append 42 only once and place the window only
    // once; the later ones leave a moved window where it is.
    Fake.Profile.WriteString(GetSettingsFilePath(Context.Ports), L"History", L"PopupList", L"7,");
    Popup->InitPopupParam(L"http://a/frames", 42, 0, 0, 0);
    EXPECT_FALSE(Popup->IsShowedWindow());
    Complete(L"http://a/frame1");
    // Placements are counted after the first completion, and the later completions must add none.
    const int placements = LogCount("PlaceTopmost");
    Window().MoveTo({10, 10}); // the user or the system moved it
    Complete(L"http://a/frame2");
    Complete(L"http://a/frames");
    EXPECT_TRUE(Popup->IsShowedWindow());
    EXPECT_EQ(History(), L"7,42,");
    EXPECT_EQ(LogCount("PlaceTopmost"), placements);
    EXPECT_EQ(Window().Bounds().TopLeft(), (TPoint{10, 10}));
}

// Each of the three ways only hides the window and never destroys it.
TEST_F(FormWebPopup, NavigationErrorCloseMarkAndCloseCommandOnlyHide)
{
    const struct {
        const char* Way;
        std::function<void(FormWebPopup&)> Close;
    } cases[] = {
        {"navigation error", [](FormWebPopup& t) { t.Browser().EventsValue.NavigateError(L"http://a/1", 404); }},
        {"close mark", [](FormWebPopup& t) { t.Window().Picture("").Click(); }},
        {"close command", [](FormWebPopup& t) { t.Window().Events->OnSysCommand(TSysCommand::Close); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Way);
        // Cleared for each case, so a record left by the previous case cannot pass for this one.
        Fake.Profile.Files.clear();
        Popup = std::make_unique<TFormWebPopup>(Context);
        Popup->InitPopupParam(L"http://a/1", 5, 0, 0, 0);
        c.Close(*this);
        EXPECT_FALSE(Window().Visible());
        EXPECT_FALSE(Window().NativeVisible());
        EXPECT_FALSE(Window().Destroyed);
        // Closed before its page completed: the announcement stays unrecorded.
        EXPECT_EQ(History(), L"");
    }
}

TEST_F(FormWebPopup, NativeHideRequestIsDroppedWhileTheFormCountsAsVisible)
{
    // OnShowWindowMessage returns true when it swallows a hide request; it does so only while the
    // form is shown, and not for show requests or for the form's own hide through imgCloseClick.
    IWindowEvents& events = *Window().Events;
    EXPECT_FALSE(events.OnShowWindowMessage(false)); // not shown yet
    Popup->InitPopupParam(L"http://a/1", 1, 0, 0, 0);
    EXPECT_TRUE(events.OnShowWindowMessage(false));
    EXPECT_FALSE(events.OnShowWindowMessage(true));
    Popup->imgCloseClick();
    EXPECT_FALSE(events.OnShowWindowMessage(false)); // its own hide goes through
}

} // namespace
