// The loading sign on a real display: while the page loads it keeps turning
// its ring, and only the ring's square is drawn again for a turn (the page's
// load beside it needs the processor more than the sign does).
#include <gtk/gtk.h>

#include <chrono>
#include <vector>

#include "GtkTestSupport.h"
#include "platform/gtk/LoadingSign.h"

namespace {

using namespace std::chrono_literals;

struct TDrawLog {
    GtkWidget* Widget = nullptr;
    std::vector<double> Areas; // the clip's area of each draw of the widget
};

gboolean RecordDraw(GSignalInvocationHint*, guint count, const GValue* values, gpointer data)
{
    auto* log = static_cast<TDrawLog*>(data);
    if (count >= 2 && g_value_get_object(&values[0]) == log->Widget) {
        auto* cr = static_cast<cairo_t*>(g_value_get_boxed(&values[1]));
        double left = 0, top = 0, right = 0, bottom = 0;
        cairo_clip_extents(cr, &left, &top, &right, &bottom);
        log->Areas.push_back((right - left) * (bottom - top));
    }
    return TRUE; // stays hooked
}

TEST(GtkLoadingSign, ATurnOfTheRingDrawsOnlyTheRingsSquareAtMostThirtyTimesASecond)
{
    ZV_NEED_DISPLAY();
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 632, 368);
    TLoadingSign sign;
    gtk_container_add(GTK_CONTAINER(window), sign.Widget());
    gtk_widget_show(window);
    sign.Show(L"正在加载页面…");
    PumpFor(300ms);

    TDrawLog log{sign.Widget(), {}};
    const guint drawSignal = g_signal_lookup("draw", GTK_TYPE_WIDGET);
    const gulong hook = g_signal_add_emission_hook(drawSignal, 0, RecordDraw, &log, nullptr);
    PumpFor(1000ms);
    g_signal_remove_emission_hook(drawSignal, hook);

    EXPECT_GE(log.Areas.size(), 5u) << "the ring turns while the sign shows";
    EXPECT_LE(log.Areas.size(), 36u) << "no more than about 30 turns a second";
    const double whole = 632.0 * 368.0;
    for (double area : log.Areas) {
        EXPECT_LT(area, whole / 50) << "a turn draws the ring's square, not the whole sign";
    }

    sign.Hide();
    PumpFor(100ms);
    log.Areas.clear();
    const gulong after = g_signal_add_emission_hook(drawSignal, 0, RecordDraw, &log, nullptr);
    PumpFor(300ms);
    g_signal_remove_emission_hook(drawSignal, after);
    EXPECT_TRUE(log.Areas.empty()) << "a hidden sign does not turn";
    gtk_widget_destroy(window);
    PumpFor(100ms);
}

} // namespace
