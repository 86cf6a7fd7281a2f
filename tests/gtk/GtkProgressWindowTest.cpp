// The download progress window of the GTK backend on a real display: what it
// shows, its cancel button clicked with the pointer, its close box, a picture
// of it (build/linux/shots/update-progress.png), and the window over a real
// download that the player cancels.
#include <gtk/gtk.h>

#include <cstdlib>
#include <stdlib.h>
#include <string>

#include "GtkTestSupport.h"
#include "UpdateServer.h"
#include "common/TextUtf8.h"
#include "fakes/FakeUpdatePorts.h"
#include "platform/IDialogs.h"
#include "platform/IFileSystem.h"
#include "platform/gtk/SodiumVerifier.h"
#include "update/uUpdate.h"

namespace {

const char* Caption = "ZenqoVarkon progress test";

// The shown top-level window with this title.
GtkWindow* FindWindow(const std::string& caption = Caption)
{
    GtkWindow* found = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next) {
        const char* title = gtk_window_get_title(GTK_WINDOW(item->data));
        if (title != nullptr && caption == title && gtk_widget_get_visible(GTK_WIDGET(item->data)))
            found = GTK_WINDOW(item->data);
    }
    g_list_free(toplevels);
    return found;
}

// The first widget of a type under a container, depth first, whose text (a
// label's or a button's) is the given one, or begins with the given start.
GtkWidget* FindWidget(GtkWidget* root, GType type, const std::string& text = "", const std::string& start = "")
{
    const char* own = GTK_IS_LABEL(root)    ? gtk_label_get_text(GTK_LABEL(root))
                      : GTK_IS_BUTTON(root) ? gtk_button_get_label(GTK_BUTTON(root))
                                            : nullptr;
    const std::string shown = own != nullptr ? own : "";
    if (G_TYPE_CHECK_INSTANCE_TYPE(root, type) && (text.empty() || shown == text) && shown.rfind(start, 0) == 0)
        return root;
    GtkWidget* found = nullptr;
    if (GTK_IS_CONTAINER(root)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(root));
        for (GList* item = children; item && !found; item = item->next)
            found = FindWidget(GTK_WIDGET(item->data), type, text, start);
        g_list_free(children);
    }
    return found;
}

TEST(GtkProgressWindow, ShowsTheDownloadAndCancelsFromTheButtonAndTheCloseBox)
{
    ZV_NEED_DISPLAY();
    int cancels = 0;
    TProgressParams params;
    params.Caption = FromUtf8(Caption);
    params.Text = L"正在下载新版本1.2.0.1，请稍候…";
    params.CancelText = L"取消";
    params.Cancel = [&cancels] { ++cancels; };
    auto progress = ports->Dialogs->ShowProgress(params);
    ASSERT_NE(progress, nullptr);
    GtkWindow* window = FindWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(window)); }, std::chrono::seconds(5)));

    progress->SetProgress(0.4, L"已下载 1.7 MB / 4.2 MB");
    GtkWidget* root = GTK_WIDGET(window);
    GtkWidget* bar = FindWidget(root, GTK_TYPE_PROGRESS_BAR);
    ASSERT_NE(bar, nullptr);
    EXPECT_DOUBLE_EQ(gtk_progress_bar_get_fraction(GTK_PROGRESS_BAR(bar)), 0.4);
    EXPECT_NE(FindWidget(root, GTK_TYPE_LABEL, "已下载 1.7 MB / 4.2 MB"), nullptr);
    EXPECT_NE(FindWidget(root, GTK_TYPE_LABEL, "正在下载新版本1.2.0.1，请稍候…"), nullptr);
    GtkWidget* button = FindWidget(root, GTK_TYPE_BUTTON, "取消");
    ASSERT_NE(button, nullptr);
    PumpFor(std::chrono::milliseconds(300));
    EXPECT_EQ(std::system("mkdir -p " ZV_BINARY_DIR "/shots && import -window root " ZV_BINARY_DIR
                          "/shots/update-progress.png"),
              0);

    // An unknown whole: the bar moves on its own and the count stays readable.
    progress->SetProgress(-1, L"已下载 2.0 MB");
    EXPECT_NE(FindWidget(root, GTK_TYPE_LABEL, "已下载 2.0 MB"), nullptr);

    // A click on the button, with the pointer.
    GtkAllocation at{};
    gtk_widget_get_allocation(button, &at);
    int x = 0, y = 0;
    gdk_window_get_origin(gtk_widget_get_window(button), &x, &y);
    XDoTool("mousemove --sync " + std::to_string(x + at.x + at.width / 2) + " " +
            std::to_string(y + at.y + at.height / 2) + " click 1");
    EXPECT_TRUE(PumpUntil([&] { return cancels == 1; }, std::chrono::seconds(5)));
    EXPECT_FALSE(gtk_widget_get_sensitive(button)) << "one cancel is enough";

    // The close box cancels too and leaves the window to its owner.
    gtk_window_close(window);
    EXPECT_TRUE(PumpUntil([&] { return cancels == 2; }, std::chrono::seconds(5)));
    EXPECT_EQ(FindWindow(), window);

    progress.reset();
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(FindWindow(), nullptr);
}

TEST(GtkProgressWindow, FollowsARealDownloadAndItsCancelEndsIt)
{
    ZV_NEED_DISPLAY();
    TUpdateServer server;
    ASSERT_TRUE(server.Running());
    char folder[] = "/tmp/zv-progress-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    // The real window, dispatcher and HTTP client; recorded boxes and processes.
    TPorts real = *ports;
    TRecordedBoxes boxes(*real.Dialogs);
    TUpdateEvents events;
    TRecordingProcesses processes(events);
    TRecordingApplication application(events);
    TSettableCommandLine commandLine;
    commandLine.Path = FromUtf8(std::string(folder) + "/vk");
    TSodiumVerifier verifier(server.PublicKeyHex());
    real.Dialogs = &boxes;
    real.Processes = &processes;
    real.Application = &application;
    real.CommandLine = &commandLine;
    real.Signatures = &verifier;
    TUpdateSettings settings;
    settings.VersionUrl = server.Url("/doc/1.2.0.1");
    settings.ExecutableUrl = server.Url("/trickle");                   // a byte every 0.2 s
    settings.ExecutableLimits.TotalTimeout = std::chrono::seconds(20); // only a cancel ends it sooner
    settings.SettingsFile = L"/nonexistent/lander.ini";                // never the user's own

    // The player, on the GUI thread's loop: waits for the window, reads its
    // count after a while, and clicks its button with the pointer.
    struct TPlayer {
        int Ticks = 0;
        std::string Count;
        bool Clicked = false;
    } player;
    const guint source = g_timeout_add(
        100,
        [](gpointer data) -> gboolean {
            auto& p = *static_cast<TPlayer*>(data);
            GtkWindow* window = FindWindow("ZenqoVarkon");
            if (window == nullptr || ++p.Ticks < 15)
                return G_SOURCE_CONTINUE;
            GtkWidget* count = FindWidget(GTK_WIDGET(window), GTK_TYPE_LABEL, "", "\u5df2\u4e0b\u8f7d"); // 已下载
            p.Count = count != nullptr ? gtk_label_get_text(GTK_LABEL(count)) : "";
            GtkWidget* button = FindWidget(GTK_WIDGET(window), GTK_TYPE_BUTTON);
            if (button == nullptr)
                return G_SOURCE_CONTINUE;
            GtkAllocation at{};
            gtk_widget_get_allocation(button, &at);
            int x = 0, y = 0;
            gdk_window_get_origin(gtk_widget_get_window(button), &x, &y);
            // From elsewhere: a move to where the pointer already is would wait in vain.
            const std::string click = "xdotool mousemove 0 0 mousemove --sync " +
                                      std::to_string(x + at.x + at.width / 2) + " " +
                                      std::to_string(y + at.y + at.height / 2) + " click 1";
            p.Clicked = std::system(click.c_str()) == 0;
            return G_SOURCE_REMOVE;
        },
        &player);
    const auto started = std::chrono::steady_clock::now();
    const TUpdateOutcome outcome = CheckForUpdate(real, TUpdateHooks{}, settings);
    const auto took = std::chrono::steady_clock::now() - started;
    if (!player.Clicked)
        g_source_remove(source);

    ASSERT_TRUE(player.Clicked) << "no progress window came up";
    EXPECT_EQ(player.Count.rfind("\u5df2\u4e0b\u8f7d ", 0), 0u) << player.Count;
    EXPECT_EQ(outcome, TUpdateOutcome::Failed);
    EXPECT_LT(took, std::chrono::seconds(15));
    EXPECT_EQ(boxes.Shown.size(), 1u) << "the notice of the new version, and no network error after a cancel";
    PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(FindWindow("ZenqoVarkon"), nullptr) << "the window is gone";
    EXPECT_TRUE(processes.Started.empty());
    EXPECT_TRUE(real.Files->List(FromUtf8(folder), L"vk*").empty());
    std::system(("rm -rf '" + std::string(folder) + "'").c_str());
}

} // namespace
