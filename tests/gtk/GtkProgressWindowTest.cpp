// The download progress window of the GTK backend on a real display: what it
// shows, its cancel button clicked with the pointer, its close box, and a
// picture of it (build/linux/shots/update-progress.png).
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

#include "GtkTestSupport.h"
#include "common/TextUtf8.h"
#include "platform/IDialogs.h"

namespace {

const char* Caption = "ZenqoVarkon progress test";

GtkWindow* FindWindow()
{
    GtkWindow* found = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item; item = item->next) {
        const char* title = gtk_window_get_title(GTK_WINDOW(item->data));
        if (title != nullptr && std::string(title) == Caption)
            found = GTK_WINDOW(item->data);
    }
    g_list_free(toplevels);
    return found;
}

// The first widget of a type under a container, depth first.
GtkWidget* FindWidget(GtkWidget* root, GType type, const std::string& labelText = "")
{
    if (G_TYPE_CHECK_INSTANCE_TYPE(root, type) &&
        (labelText.empty() || (GTK_IS_LABEL(root) && labelText == gtk_label_get_text(GTK_LABEL(root))) ||
         (GTK_IS_BUTTON(root) && labelText == gtk_button_get_label(GTK_BUTTON(root)))))
        return root;
    GtkWidget* found = nullptr;
    if (GTK_IS_CONTAINER(root)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(root));
        for (GList* item = children; item && !found; item = item->next)
            found = FindWidget(GTK_WIDGET(item->data), type, labelText);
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
    GtkAllocation at {};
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

} // namespace
