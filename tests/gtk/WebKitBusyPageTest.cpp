// A navigation decided while the page's script keeps it busy: the inputs
// cannot be read in time, and what an earlier decision read of them is not
// handed on as this decision's.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "GtkTestSupport.h"
#include "browser/IBrowser.h"
#include "common/TextUtf8.h"
#include "platform/IWindow.h"

namespace {

using namespace std::chrono_literals;

class TQuiet : public IWindowEvents {};

constexpr const char* BusyPage = R"(<!doctype html><html><head><meta charset="utf-8"><script>
function alice(x, y) { document.getElementById('u').value = 'alice'; location.href = '/first.html'; }
function busy(x, y) {
  document.getElementById('u').value = 'bob';
  document.getElementById('enter').click();
  var start = Date.now();
  while (Date.now() - start < 3000) { }
}
</script></head><body><input type="text" name="username" id="u">
<a id="enter" href="http://vk.zenqo.test/entergame_pc.php?server=9">enter</a></body></html>)";

struct TDecision {
    std::wstring Url;
    bool Answered = false;
    std::optional<std::wstring> Account;
};

TDecision Read(TNavigationDecision& navigation)
{
    const TPageInputs& page = navigation.Inputs();
    TDecision decision{navigation.Url(), page.Answered, std::nullopt};
    for (const THtmlInputElement& e : page.Inputs)
        if (e.Name == L"username")
            decision.Account = e.Value;
    return decision;
}

TEST(WebKitBrowser, ADecisionThePageIsTooBusyToAnswerCarriesNoEarlierReading)
{
    ZV_NEED_DISPLAY();
    const auto folder = std::filesystem::path(ZV_BINARY_DIR) / "gtk-test-pages";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "busy.html") << BusyPage;
    TLocalHttpServer server(folder.string());
    ASSERT_NE(server.Port(), 0);
    const std::wstring page = FromUtf8("http://127.0.0.1:" + std::to_string(server.Port()) + "/busy.html");

    TQuiet events;
    TWindowParams params;
    params.ClassName = L"TTestForm";
    params.Bounds = TRect::FromSize(30, 30, 700, 420);
    std::unique_ptr<IWindow> window = ports->Windows->NewWindow(params, events);
    std::unique_ptr<IBrowser> browser =
        ports->Browsers->NewBrowser(*window, TRect::FromSize(10, 10, 632, 368), BrowserSettings::Login);
    int completed = 0;
    browser->Events().DocumentComplete = [&](const std::wstring&) { ++completed; };
    std::vector<TDecision> decisions;
    browser->Events().BeforeNavigate2 = [&](const TNavigation& navigation) {
        decisions.push_back(Read(*navigation));
        if (navigation->Url() != page)
            navigation->Cancel();
    };
    window->Show();
    browser->Navigate(page);
    ASSERT_TRUE(PumpUntil([&] { return completed > 0 && !browser->Busy(); }, 15000ms));

    // alice on screen, read at a decision the page answers.
    ASSERT_TRUE(browser->CallScriptFunction(L"alice", 0, 0));
    ASSERT_TRUE(PumpUntil([&] { return decisions.size() >= 2; }, 5000ms));
    EXPECT_TRUE(decisions[1].Answered);
    EXPECT_EQ(decisions[1].Account, std::optional<std::wstring>(L"alice"));

    // bob on screen, and a server entered while the page is busy.
    ASSERT_TRUE(browser->CallScriptFunction(L"busy", 0, 0));
    ASSERT_TRUE(PumpUntil([&] { return decisions.size() >= 3; }, 10000ms));
    const TDecision& busy = decisions[2];
    EXPECT_EQ(busy.Url, L"http://vk.zenqo.test/entergame_pc.php?server=9");
    EXPECT_FALSE(busy.Answered) << "the page could not be read in time";
    EXPECT_NE(busy.Account, std::optional<std::wstring>(L"alice")) << "an earlier reading is not this one";
    PumpFor(200ms);
}

} // namespace
