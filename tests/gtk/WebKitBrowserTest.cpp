// The WebKitGTK browser: events, the input snapshot of each navigation decision,
// navigation decisions (cancel, the client:// reload address, window.open),
// page-script calls and the input hook for the game page's right button.
#include <gtk/gtk.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GtkTestSupport.h"
#include "browser/IBrowser.h"
#include "common/TextUtf8.h"
#include "platform/IApplication.h"
#include "platform/IWindow.h"
#include "ui/uInputBridge.h"

namespace {

using namespace std::chrono_literals;

const std::filesystem::path& PageFolder()
{
    static const auto folder = std::filesystem::path(ZV_BINARY_DIR) / "gtk-test-pages";
    return folder;
}

// A page written to the page folder, addressed through the local server.
std::wstring WritePage(const TLocalHttpServer& server, const std::string& name, const std::string& html)
{
    std::filesystem::create_directories(PageFolder());
    std::ofstream(PageFolder() / name) << html;
    return FromUtf8("http://127.0.0.1:" + std::to_string(server.Port()) + "/" + name);
}

class TQuiet : public IWindowEvents {};

struct TBrowserFixture {
    TQuiet Events;
    std::unique_ptr<IWindow> Window;
    std::unique_ptr<IBrowser> Browser;
    int Completed = 0;

    TBrowserFixture(const TPorts& ports, TRect windowBounds, TRect browserBounds, const TBrowserSettings& settings)
    {
        TWindowParams params;
        params.ClassName = L"TTestForm";
        params.Bounds = windowBounds;
        Window = ports.Windows->NewWindow(params, Events);
        Browser = ports.Browsers->NewBrowser(*Window, browserBounds, settings);
        Browser->Events().DocumentComplete = [this](const std::wstring&) { ++Completed; };
    }
    bool Load(const std::wstring& url)
    {
        const int before = Completed;
        Browser->Navigate(url);
        return PumpUntil([&] { return Completed > before && !Browser->Busy(); }, 15000ms);
    }
};

std::optional<std::wstring> Account(const TPageInputs& page)
{
    std::optional<std::wstring> value;
    for (const THtmlInputElement& e : page.Inputs)
        if (e.Type == L"text" && e.Name == L"username" && !e.Value.empty())
            value = e.Value;
    return value;
}

constexpr const char* LoginLikePage = R"(<!doctype html><html><head><meta charset="utf-8"><title>登录</title><script>
function fill(x, y) { var u = document.getElementById('u'); u.value = 'alice' + x; u.dispatchEvent(new Event('input')); }
function enter(x, y) { location.href = 'http://vk.zenqo.test/entergame_pc.php?server=' + x; }
function reload(x, y) { document.getElementById('reload').click(); }
function popup(x, y) { window.open('http://pay.zenqo.test/index.php?step=3'); }
</script></head><body>
<input type="TEXT" name="username" id="u"><input type="password" name="username" value="secret">
<input name="loginexeaccount" value="bob">
<a id="reload" href="client://loadgame|http://s12.vk.zenqo.test/game.php?server=12">reload</a></body></html>)";

TEST(WebKitBrowser, NavigationDecisionsSeeTheInputsOnScreenAndCanCancel)
{
    ZV_NEED_DISPLAY();
    std::filesystem::create_directories(PageFolder());
    TLocalHttpServer server(PageFolder());
    ASSERT_NE(server.Port(), 0);
    TBrowserFixture f(*ports, TRect::FromSize(30, 30, 700, 420), TRect::FromSize(10, 10, 632, 368),
                      BrowserSettings::Login);
    const std::wstring page = WritePage(server, "login.html", LoginLikePage);
    std::vector<std::wstring> titles;
    std::vector<std::pair<std::wstring, std::optional<std::wstring>>> decisions;
    f.Browser->Events().TitleChange = [&](const std::wstring& t) { titles.push_back(t); };
    bool passwordSeen = false;
    f.Browser->Events().BeforeNavigate2 = [&](const TNavigation& navigation) {
        const TPageInputs& shown = navigation->Inputs();
        decisions.emplace_back(navigation->Url(), Account(shown));
        for (const THtmlInputElement& e : shown.Inputs)
            if (e.Value == L"secret")
                passwordSeen = true;
        if (navigation->Url() != page)
            navigation->Cancel();
    };
    f.Window->Show();
    ASSERT_TRUE(f.Load(page));
    EXPECT_EQ(f.Browser->LocationURL(), page);
    PumpUntil([&] { return !titles.empty(); }, 2000ms);
    EXPECT_EQ(f.Browser->LocationName(), L"登录");
    EXPECT_EQ(titles, std::vector<std::wstring>{L"登录"});

    // The page's own script sets the account; the decision reads the inputs as
    // they are in the document when the navigation asks.
    EXPECT_TRUE(f.Browser->CallScriptFunction(L"fill", 7, 0));
    // One navigation at a time: a page that starts a second one replaces the first.
    for (const wchar_t* function : {L"enter", L"reload", L"popup"}) {
        const std::size_t before = decisions.size();
        EXPECT_TRUE(f.Browser->CallScriptFunction(function, 12, 0));
        EXPECT_TRUE(PumpUntil([&] { return decisions.size() > before; }, 5000ms)) << ToUtf8(function);
    }
    EXPECT_TRUE(f.Browser->CallScriptFunction(L"undefinedFunction", 0, 0)) << "dispatched; the page skips it";
    EXPECT_FALSE(f.Browser->CallScriptFunction(L"alert('x');fill", 0, 0)) << "only plain names are called";
    PumpFor(200ms);

    ASSERT_EQ(decisions.size(), 4u);
    EXPECT_EQ(decisions[0].first, page);
    EXPECT_EQ(decisions[1], std::make_pair(std::wstring(L"http://vk.zenqo.test/entergame_pc.php?server=12"),
                                           std::optional<std::wstring>(L"alice7")));
    EXPECT_EQ(decisions[2].first, L"client://loadgame|http://s12.vk.zenqo.test/game.php?server=12");
    EXPECT_EQ(decisions[3].first, L"http://pay.zenqo.test/index.php?step=3");
    EXPECT_FALSE(passwordSeen) << "password values never leave the page";
    EXPECT_EQ(f.Browser->LocationURL(), page) << "cancelled navigations leave the page loaded";
    EXPECT_FALSE(f.Browser->Busy());
}

constexpr const char* GameLikePage = R"(<!doctype html><html><head><title>game</title><script>
var log = [];
function add(s) { log.push(s); document.title = log.join(' '); }
function jjssyyllDown(x, y) { add('D' + x + ',' + y); }
function jjssyyllMove(x, y) { if (log[log.length - 1] != 'M') add('M'); }
function jjssyyllUp(x, y) { add('U' + x + ',' + y); }
document.addEventListener('mousedown', function (e) { add('page-down' + e.button); }, true);
document.addEventListener('mouseup', function (e) { add('page-up' + e.button); }, true);
document.addEventListener('contextmenu', function (e) { add('page-menu'); }, true);
</script></head><body style="margin:0;height:100%">game</body></html>)";

// The right-button rules over the real engine, with the game window's bridge:
// a drag becomes script calls the page's own handlers never see; a release
// away from the view calls no Up and the drag goes on; a double click gives
// Down, Up, Up, its second press going to the page as the engine's own.
TEST(WebKitBrowser, RightButtonInputTheBridgeTakesNeverReachesThePage)
{
    ZV_NEED_DISPLAY();
    std::filesystem::create_directories(PageFolder());
    TLocalHttpServer server(PageFolder());
    ASSERT_NE(server.Port(), 0);
    TBrowserFixture f(*ports, TRect::FromSize(0, 0, 500, 400), TRect::FromSize(20, 30, 400, 300),
                      BrowserSettings::GameFrame);
    f.Window->Show();
    IBrowser& browser = *f.Browser;
    TInputBridge bridge;
    bridge.SetBrowser(&browser);
    const auto waitFor = [&](const std::wstring& last) {
        const bool seen = PumpUntil(
            [&] {
                const std::wstring title = browser.LocationName();
                return title.size() >= last.size() && title.compare(title.size() - last.size(), last.size(), last) == 0;
            },
            5000ms);
        return seen ? testing::AssertionSuccess() : testing::AssertionFailure() << ToUtf8(browser.LocationName());
    };

    // The bridge leaves a page that is still loading alone: each part starts
    // once the page is loaded.
    const auto idle = [&] { return PumpUntil([&] { return !browser.Busy(); }, 5000ms) && (PumpFor(200ms), true); };

    // View point (100, 60) is screen (120, 90).
    ASSERT_TRUE(f.Load(WritePage(server, "game.html", GameLikePage)));
    ASSERT_TRUE(idle());
    XDoTool("mousemove 120 90 mousedown 3 mousemove 140 100 mousemove 160 110 mouseup 3");
    XDoTool("mousemove 130 95 click 1"); // left button: the page's own
    ASSERT_TRUE(waitFor(L"page-up0"));
    EXPECT_EQ(browser.LocationName(), L"D100,60 M U140,80 page-down0 page-up0");
    EXPECT_FALSE(bridge.RightMouseDown());

    // Released away from the view (screen 450, 350 is the window's, not the
    // view's): no Up; the drag goes on until a release over the page.
    ASSERT_TRUE(f.Load(WritePage(server, "game2.html", GameLikePage)));
    ASSERT_TRUE(idle());
    XDoTool("mousemove 120 90 mousedown 3 mousemove 300 200 mousemove 450 350 mouseup 3");
    PumpFor(300ms);
    EXPECT_TRUE(bridge.RightMouseDown());
    XDoTool("mousemove 150 120 mousemove 151 121 mousedown 3 mouseup 3");
    ASSERT_TRUE(waitFor(L"U131,91"));
    EXPECT_EQ(browser.LocationName(), L"D100,60 M D131,91 U131,91");
    EXPECT_FALSE(bridge.RightMouseDown());

    // A double click: Down, Up, then the second press is the page's, then Up.
    ASSERT_TRUE(f.Load(WritePage(server, "game3.html", GameLikePage)));
    ASSERT_TRUE(idle());
    XDoTool("mousemove 120 90 click --repeat 2 --delay 80 3");
    const auto ups = [&] {
        const std::wstring title = browser.LocationName();
        int n = 0;
        for (auto at = title.find(L"U100,60"); at != std::wstring::npos; at = title.find(L"U100,60", at + 1))
            ++n;
        return n;
    };
    ASSERT_TRUE(PumpUntil([&] { return ups() >= 2; }, 5000ms)) << ToUtf8(browser.LocationName());
    PumpFor(300ms);
    // The page's own events and the script calls come through different
    // channels: their order against each other is the engine's.
    std::wstring calls;
    std::wstring pageEvents;
    std::wistringstream words(browser.LocationName());
    for (std::wstring word; words >> word;)
        (word.rfind(L"page-", 0) == 0 ? pageEvents : calls) += word + L" ";
    EXPECT_EQ(calls, L"D100,60 U100,60 U100,60 ");
    EXPECT_NE(pageEvents.find(L"page-down2"), std::wstring::npos) << "the second press is the page's";
    EXPECT_EQ(pageEvents.find(L"page-up"), std::wstring::npos) << "no release reaches the page";
    EXPECT_FALSE(bridge.RightMouseDown());
    bridge.SetBrowser(nullptr);
}

TEST(WebKitBrowser, LoadingSignGoesAtTheFirstPaintAndALinkClickedAtOnceNavigates)
{
    ZV_NEED_DISPLAY();
    std::filesystem::create_directories(PageFolder());
    TLocalHttpServer server(PageFolder());
    TSilentServer silent;
    ASSERT_NE(server.Port(), 0);
    ASSERT_NE(silent.Port(), 0);
    TBrowserFixture f(*ports, TRect::FromSize(0, 0, 500, 400), TRect::FromSize(20, 30, 400, 300),
                      BrowserSettings::Login);
    const std::wstring next = WritePage(server, "next.html", "<!doctype html><title>next</title>next");
    // The page paints at once; its picture never arrives, so its load never ends.
    const std::wstring page = WritePage(
        server, "held.html",
        "<!doctype html><html><head><title>held</title></head><body style=\"margin:0\">"
        "<a id=\"go\" href=\"next.html\" style=\"position:absolute;left:50px;top:40px;width:120px;height:40px;"
        "display:block;background:#345\">go</a><img src=\"http://127.0.0.1:" +
            std::to_string(silent.Port()) + "/picture.png\"></body></html>");
    std::vector<std::wstring> decisions;
    f.Browser->Events().BeforeNavigate2 = [&](const TNavigation& navigation) {
        decisions.push_back(navigation->Url());
    };
    f.Window->Show();
    EXPECT_TRUE(SignShown(*f.Browser)) << "the sign shows before anything is loaded";
    f.Browser->Navigate(page);
    ASSERT_TRUE(PumpUntil([&] { return !SignShown(*f.Browser); }, 10000ms)) << "the sign stayed over the painted page";
    EXPECT_TRUE(f.Browser->Busy()) << "the sign went at the paint, not at the end of the load";
    EXPECT_EQ(f.Browser->LocationURL(), page);

    // A click right after the paint: the link's navigation is decided and goes ahead.
    // View point (110, 60) is screen (130, 90).
    XDoTool("mousemove 130 90 click 1");
    EXPECT_TRUE(PumpUntil([&] { return f.Completed > 0 && f.Browser->LocationURL() == next; }, 10000ms))
        << ToUtf8(f.Browser->LocationURL());
    EXPECT_EQ(decisions, (std::vector<std::wstring>{page, next}));
    EXPECT_FALSE(SignShown(*f.Browser));
}

} // namespace
