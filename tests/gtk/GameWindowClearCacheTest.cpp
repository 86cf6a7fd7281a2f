// "清理缓存" of the game window on the real engine: the clearing never serves
// the main loop inside the menu's handler, its message comes once the data is
// gone, and a window closed while the data goes is neither spoken to nor
// touched after it was released.
#include <gtk/gtk.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GtkTestSupport.h"
#include "browser/IBrowser.h"
#include "common/TextUtf8.h"
#include "common/uPublicConfig.h"
#include "platform/IDialogs.h"
#include "platform/IWindow.h"
#include "ui/Forms.h"
#include "ui/UiContext.h"
#include "ui/uFormMain.h"

namespace {

using namespace std::chrono_literals;

class TRecordingDialogs final : public IDialogs {
public:
    std::vector<std::wstring> Messages;
    TMsgResult ShowMessageBox(const TMessageBoxParams&) override { return TMsgResult::Ok; }
    void ShowMessage(const std::wstring& text) override { Messages.push_back(text); }
    void ShowError(const std::wstring& text) override { ADD_FAILURE() << ToUtf8(text); }
};

// What the main loop runs first after the menu's handler: the player's close
// of the game window, when the case asks for it.
struct TNextLoopStep {
    bool Ran = false;
    bool ClosesWindow = false;
    static gboolean Run(gpointer data)
    {
        auto* step = static_cast<TNextLoopStep*>(data);
        step->Ran = true;
        if (step->ClosesWindow && FormMain)
            FormMain->lblBackservicelistClick();
        return G_SOURCE_REMOVE;
    }
};

class TQuiet : public IWindowEvents {};

TEST(WebKitGameWindow, ClearingTheCacheEndsLaterAndSparesAWindowClosedMeanwhile)
{
    ZV_NEED_DISPLAY();
    const auto folder = std::filesystem::path(ZV_BINARY_DIR) / "gtk-test-pages";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "clear-game.html")
        << "<!doctype html><html><head><title>game</title></head><body>game</body></html>";
    TLocalHttpServer server(folder);
    ASSERT_NE(server.Port(), 0);
    GGameUrl = FromUtf8("http://127.0.0.1:" + std::to_string(server.Port()) + "/clear-game.html");

    TRecordingDialogs dialogs;
    TUiContext context;
    context.Ports = *ports;
    context.Ports.Dialogs = &dialogs;
    const struct {
        const char* What;
        bool Close;
    } cases[] = {{"the window stays", false}, {"the player closes the window meanwhile", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        dialogs.Messages.clear();
        FormMain = std::make_unique<TFormMain>(context);
        FormMain->Window().Show();
        ASSERT_TRUE(PumpUntil([] { return FormMain->NewFrame() && !FormMain->NewFrame()->Browser().Busy(); }, 15000ms));

        TNextLoopStep next;
        next.ClosesWindow = c.Close;
        g_idle_add_full(G_PRIORITY_HIGH, &TNextLoopStep::Run, &next, nullptr);
        FormMain->mitemClearCacheClick();
        EXPECT_FALSE(next.Ran) << "the handler served the main loop";
        EXPECT_TRUE(dialogs.Messages.empty()) << "the message came before the data was gone";

        if (c.Close) {
            ASSERT_TRUE(PumpUntil([] { return FormMain == nullptr; }, 5000ms));
            // A later clearing ends after the first one: once it has, the
            // first one's completion has come and gone.
            TQuiet events;
            TWindowParams params;
            params.ClassName = L"TTestForm";
            params.Bounds = TRect::FromSize(0, 0, 200, 200);
            auto window = ports->Windows->NewWindow(params, events);
            auto browser =
                ports->Browsers->NewBrowser(*window, TRect::FromSize(0, 0, 200, 200), BrowserSettings::Login);
            bool ended = false;
            browser->ClearCache([&] { ended = true; });
            EXPECT_FALSE(ended);
            EXPECT_TRUE(PumpUntil([&] { return ended; }, 10000ms));
            EXPECT_TRUE(dialogs.Messages.empty()) << "a closed window was told the cache is clear";
        } else {
            EXPECT_TRUE(PumpUntil([&] { return !dialogs.Messages.empty(); }, 10000ms));
            EXPECT_EQ(dialogs.Messages, std::vector<std::wstring>{L"缓存清除完毕！"});
            FormMain->lblBackservicelistClick();
            ASSERT_TRUE(PumpUntil([] { return FormMain == nullptr; }, 5000ms));
        }
    }
    GGameUrl.clear();
}

} // namespace
