// Pages that turn the engine against the launcher, on the real engine: a
// foreign frame opening windows without a click, and pages and frames
// flooding the first-paint report.
#include <gtk/gtk.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GtkTestSupport.h"
#include "browser/IBrowser.h"
#include "common/TextUtf8.h"
#include "platform/IWindow.h"
#include "platform/gtk/WebKitBrowser.h"

namespace {

using namespace std::chrono_literals;

const std::filesystem::path& PageFolder()
{
    static const auto folder = std::filesystem::path(ZV_BINARY_DIR) / "gtk-hostile-pages";
    return folder;
}

void WritePage(const std::string& name, const std::string& html)
{
    std::filesystem::create_directories(PageFolder());
    std::ofstream(PageFolder() / name) << html;
}

class TQuiet : public IWindowEvents {};

// A login view in a window of its own, on the real engine.
struct TView {
    TQuiet Events;
    std::unique_ptr<IWindow> Window;
    std::unique_ptr<IBrowser> Browser;
    TWebKitBrowser* Engine = nullptr;

    explicit TView(const TPorts& ports)
    {
        TWindowParams params;
        params.ClassName = L"TTestForm";
        params.Bounds = TRect::FromSize(0, 0, 500, 400);
        Window = ports.Windows->NewWindow(params, Events);
        Browser = ports.Browsers->NewBrowser(*Window, TRect::FromSize(20, 30, 400, 300), BrowserSettings::Login);
        Engine = dynamic_cast<TWebKitBrowser*>(Browser.get());
        Window->Show();
    }
};

// What the launcher hands to the desktop's browser, read from the log the
// desktop hand-over writes in tests.
class TDesktopOpens {
public:
    TDesktopOpens() : FLog(PageFolder() / "opened.log")
    {
        std::filesystem::create_directories(PageFolder());
        std::filesystem::remove(FLog);
        setenv("ZV_TEST_OPEN_LOG", FLog.c_str(), 1);
    }
    ~TDesktopOpens() { unsetenv("ZV_TEST_OPEN_LOG"); }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        std::ifstream in(FLog);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

private:
    std::filesystem::path FLog;
};

// A foreign frame (another origin) of the login page opens windows as soon as
// it loads, in every way a script can without the user: nothing reaches the
// desktop and the page stays. A link the user clicks still opens outside.
TEST(WebKitHostilePages, AForeignFrameOpensNothingWithoutAClickAndAClickStillOpens)
{
    ZV_NEED_DISPLAY();
    std::filesystem::create_directories(PageFolder());
    TLocalHttpServer server(PageFolder());
    ASSERT_NE(server.Port(), 0);
    const std::string own = "http://127.0.0.1:" + std::to_string(server.Port());
    const std::string foreign = "http://localhost:" + std::to_string(server.Port());
    WritePage("opener-frame.html", R"(<!doctype html><html><body>
<a id="blank" href=")" + own + R"(/admin/reset?by=click" target="_blank">x</a>
<form id="form" action=")" + own + R"(/admin/reset" target="_blank"><input name="by" value="form"></form>
<script>
for (var i = 0; i < 16; ++i) window.open(')" +
                                       own + R"(/admin/reset?n=' + i);
document.getElementById('blank').click();
document.getElementById('form').submit();
setTimeout(function () { parent.postMessage('opened', '*'); }, 300);
</script></body></html>)");
    WritePage("opener.html", R"(<!doctype html><html><head><title>login</title></head><body style="margin:0">
<a id="pay" href=")" + own + R"(/pay.html?step=3" target="_blank" style="position:absolute;left:40px;top:30px;
width:120px;height:40px;display:block;background:#345">pay</a>
<iframe src=")" + foreign + R"(/opener-frame.html" style="position:absolute;top:120px"></iframe>
<script>addEventListener('message', function (e) { if (e.data == 'opened') document.title = 'frame opened'; });
</script></body></html>)");

    TDesktopOpens desktop;
    TView view(*ports);
    ASSERT_NE(view.Engine, nullptr);
    std::vector<std::string> decided;
    view.Browser->Events().BeforeNavigate2 = [&](const TNavigation& navigation) {
        decided.push_back(ToUtf8(navigation->Url()));
    };
    const std::wstring page = FromUtf8(own + "/opener.html");
    view.Browser->Navigate(page);
    ASSERT_TRUE(PumpUntil([&] { return view.Browser->LocationName() == L"frame opened"; }, 15000ms))
        << ToUtf8(view.Browser->LocationName());
    PumpFor(700ms);
    EXPECT_EQ(desktop.Lines(), std::vector<std::string>{}) << "nothing the user did not ask for leaves";
    EXPECT_EQ(view.Browser->LocationURL(), page) << "the page on screen stays";

    // The user's click on a target=_blank link: the address goes to the desktop's browser.
    // View point (100, 50) is screen (120, 80).
    XDoTool("mousemove 120 80 click 1");
    ASSERT_TRUE(PumpUntil([&] { return !desktop.Lines().empty(); }, 10000ms));
    PumpFor(300ms);
    EXPECT_EQ(desktop.Lines(), std::vector<std::string>{own + "/pay.html?step=3"});
    EXPECT_EQ(view.Browser->LocationURL(), page);
}

// A page and its foreign frame ask for the first-paint report's address
// thousands of times, from before the page has painted on: the sign stays
// until our own report of the paint, and not one of their requests reaches
// the launcher's process (the engine's rules stop them in the page's).
TEST(WebKitHostilePages, FloodsOfFirstPaintReportsNeitherEndTheSignNorReachTheLauncher)
{
    ZV_NEED_DISPLAY();
    std::filesystem::create_directories(PageFolder());
    TLocalHttpServer server(PageFolder());
    TSilentServer silent;
    ASSERT_NE(server.Port(), 0);
    ASSERT_NE(silent.Port(), 0);
    const std::string own = "http://127.0.0.1:" + std::to_string(server.Port());
    const std::string foreign = "http://localhost:" + std::to_string(server.Port());
    const std::string flood = R"(<script>
function flood(n) { for (var i = 0; i < n; ++i) new Image().src = 'zv-painted:' + Date.now() + '.' + i; }
flood(3000); setInterval(function () { flood(500); }, 20);
</script>)";
    WritePage("flood-frame.html", "<!doctype html><html><body>" + flood +
                                      "<script>setTimeout(function () { parent.postMessage('flooded', '*'); }, 200);"
                                      "</script></body></html>");
    const auto floodingPage = [&](const std::string& tail) {
        return "<!doctype html><html><head><title>login</title>" + flood +
               "<script>addEventListener('message', function (e) { document.title = 'frame ' + e.data; });</script>"
               "</head><body style=\"margin:0;background:#234\"><iframe src=\"" +
               foreign + "/flood-frame.html\"></iframe>" + tail + "</body></html>";
    };
    // The first page's parsing waits for a script that never comes: it never
    // gets to its first paint's report.
    WritePage("flood-held.html", floodingPage("<script src=\"http://127.0.0.1:" + std::to_string(silent.Port()) +
                                              "/never.js\"></script>"));
    WritePage("flood.html", floodingPage(""));

    TView view(*ports);
    ASSERT_NE(view.Engine, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return view.Engine->PaintRulesReady(); }, 10000ms)) << "the engine's rules compile";
    EXPECT_TRUE(SignShown(*view.Browser));

    view.Browser->Navigate(FromUtf8(own + "/flood-held.html"));
    ASSERT_TRUE(PumpUntil([&] { return view.Browser->LocationName() == L"frame flooded"; }, 15000ms))
        << ToUtf8(view.Browser->LocationName());
    PumpFor(1000ms);
    EXPECT_TRUE(SignShown(*view.Browser)) << "the floods took the sign away before the page's first paint";
    EXPECT_EQ(view.Engine->PaintRequests(), 0) << "requests of the page's and the frame's reached the launcher";

    view.Browser->Navigate(FromUtf8(own + "/flood.html"));
    ASSERT_TRUE(PumpUntil([&] { return !SignShown(*view.Browser); }, 10000ms)) << "the page's own paint ends the sign";
    ASSERT_TRUE(PumpUntil([&] { return view.Browser->LocationName() == L"frame flooded"; }, 15000ms));
    PumpFor(1000ms);
    EXPECT_EQ(view.Engine->PaintRequests(), 1) << "only our script's one report reached the launcher";
}

} // namespace
