/*
 * Draws a loading sign on a GtkDrawingArea: a diagonal background gradient, a faint ring with a
 * brighter turning arc on it, and a line of text under the ring. Show stores the text and the
 * start time, shows the area and adds one frame-clock tick callback. Hide removes that tick and
 * hides the area. Each tick queues a redraw of only the ring's square, at most once per
 * TurnFrameMicroseconds. Draw works out the arc's angle from the time since Show, so the ring
 * turns at the same speed whatever the frame rate.
 */
#include "platform/gtk/LoadingSign.h"

#include <cmath>

#include "platform/gtk/GtkText.h"

namespace {

constexpr double RingRadius = 15.0;
constexpr double RingLine = 3.0;
// The ring makes 0.9 turns a second, so one full turn takes about 1.11 s.
constexpr double TurnsPerSecond = 0.9;
// The ring turns at this many frames a second: smooth to the eye, and the
// page's load beside it keeps the processor.
constexpr gint64 TurnFrameMicroseconds = 1000000 / 30;

// The ring's centre in an area of the given size.
double RingX(int width)
{
    return width / 2.0;
}

double RingY(int height)
{
    // The ring sits 14 px above the middle to leave room for the text under it; for example, a
    // height of 200 gives a centre at y 86.
    return height / 2.0 - 14.0;
}

void SetColour(cairo_t* cr, unsigned rgb, double alpha = 1.0)
{
    // rgb is packed as 0xRRGGBB; each byte is scaled to cairo's 0..1 range.
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha);
}

} // namespace

TLoadingSign::TLoadingSign() : FArea(TGObjectPtr<GtkWidget>::Share(gtk_drawing_area_new()))
{
    // The area stays hidden when its parent is shown with gtk_widget_show_all, so only Show makes
    // it appear.
    gtk_widget_set_no_show_all(FArea.get(), TRUE);
    g_signal_connect(FArea.get(), "draw", G_CALLBACK(DrawThunk), this);
}

TLoadingSign::~TLoadingSign()
{
    // FArea holds a shared reference, so the widget can outlive this object; the tick and the draw
    // handler both point at this, and both are removed here.
    if (FTick)
        gtk_widget_remove_tick_callback(FArea.get(), FTick);
    g_signal_handlers_disconnect_by_data(FArea.get(), this);
}

void TLoadingSign::Show(const std::wstring& text)
{
    FText = ToUtf8(text);
    FStarted = g_get_monotonic_time();
    FLastTurn = FStarted;
    FVisible = true;
    gtk_widget_show(FArea.get());
    // A second Show while the sign is shown keeps the one tick, but restarts the clock and
    // replaces the text.
    if (!FTick)
        FTick = gtk_widget_add_tick_callback(FArea.get(), TickThunk, this, nullptr);
    gtk_widget_queue_draw(FArea.get());
}

void TLoadingSign::Hide()
{
    FVisible = false;
    if (FTick)
        gtk_widget_remove_tick_callback(FArea.get(), FTick);
    FTick = 0;
    gtk_widget_hide(FArea.get());
}

gboolean TLoadingSign::TickThunk(GtkWidget* widget, GdkFrameClock* clock, gpointer data)
{
    // Only the ring moves: only its square is drawn again.
    auto* self = static_cast<TLoadingSign*>(data);
    const gint64 now = gdk_frame_clock_get_frame_time(clock);
    // The frame clock may tick at the display's rate; at 60 Hz, with 33333 µs per turn, roughly
    // every other frame queues a redraw.
    if (now - self->FLastTurn < TurnFrameMicroseconds) {
        return G_SOURCE_CONTINUE;
    }
    self->FLastTurn = now;
    // reach = ceil(15 + 3) = 18, so the redrawn square is 37 x 37 px around the centre, wide
    // enough for the radius plus the line width.
    const int reach = static_cast<int>(std::ceil(RingRadius + RingLine));
    const int x = static_cast<int>(RingX(gtk_widget_get_allocated_width(widget)));
    const int y = static_cast<int>(RingY(gtk_widget_get_allocated_height(widget)));
    gtk_widget_queue_draw_area(widget, x - reach, y - reach, 2 * reach + 1, 2 * reach + 1);
    return G_SOURCE_CONTINUE;
}

gboolean TLoadingSign::DrawThunk(GtkWidget* widget, cairo_t* cr, gpointer data)
{
    static_cast<TLoadingSign*>(data)->Draw(cr, gtk_widget_get_allocated_width(widget),
                                           gtk_widget_get_allocated_height(widget));
    // TRUE stops any other draw handlers from painting over the sign.
    return TRUE;
}

void TLoadingSign::Draw(cairo_t* cr, int width, int height)
{
    // The pages' own background, never pure black (the login window shows
    // pure black as see-through).
    cairo_pattern_t* back = cairo_pattern_create_linear(0, 0, width * 0.35, height);
    cairo_pattern_add_color_stop_rgb(back, 0.0, 0x1a / 255.0, 0x27 / 255.0, 0x44 / 255.0);
    cairo_pattern_add_color_stop_rgb(back, 0.6, 0x0d / 255.0, 0x14 / 255.0, 0x24 / 255.0);
    cairo_pattern_add_color_stop_rgb(back, 1.0, 0x14 / 255.0, 0x10 / 255.0, 0x22 / 255.0);
    cairo_set_source(cr, back);
    cairo_paint(cr);
    cairo_pattern_destroy(back);

    const double cx = RingX(width);
    const double cy = RingY(height);
    // For example, 2 s after Show gives 1.8 turns; fmod leaves 0.8, so the angle is 0.8 * 2π.
    const double seconds = (g_get_monotonic_time() - FStarted) / 1e6;
    const double angle = std::fmod(seconds * TurnsPerSecond, 1.0) * 2.0 * G_PI;
    cairo_set_line_width(cr, RingLine);
    // First a full circle at 25% alpha as the track, then an opaque arc of 0.6π (108°) with round
    // caps that moves along it.
    SetColour(cr, 0xe2b65a, 0.25);
    cairo_arc(cr, cx, cy, RingRadius, 0, 2 * G_PI);
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetColour(cr, 0xf3d488);
    cairo_arc(cr, cx, cy, RingRadius, angle, angle + G_PI * 0.6);
    cairo_stroke(cr);

    // A turn of the ring leaves the text alone.
    double left = 0, top = 0, right = 0, bottom = 0;
    // A tick's redraw clips to the ring's square, whose bottom is at most cy + 18 while the text
    // starts at cy + 29; building the Pango layout is then skipped.
    cairo_clip_extents(cr, &left, &top, &right, &bottom);
    if (bottom <= cy + RingRadius + RingLine) {
        return;
    }
    PangoLayout* layout = gtk_widget_create_pango_layout(FArea.get(), FText.c_str());
    PangoFontDescription* font = pango_font_description_from_string("WenQuanYi Micro Hei, Microsoft YaHei, sans 10");
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    int textWidth = 0, textHeight = 0;
    pango_layout_get_pixel_size(layout, &textWidth, &textHeight);
    SetColour(cr, 0xc9d0e4);
    // The text is centred under the ring, 14 px below its radius.
    cairo_move_to(cr, cx - textWidth / 2.0, cy + RingRadius + 14.0);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}
