/*
 * Wraps one GTK drawing area per control and turns its signals into the control's events, each
 * passed through the host's event net. TGtkControl owns the area and always connects draw and
 * realize, but connects the mouse signals only when the control is enabled. It keeps the pressed
 * button and a double-click flag so that a release can be judged as a click or not. PlaceAt and
 * ShowControl record the bounds and visibility and tell the host, which moves the child and
 * follows with the input shape. TGtkPicture and TGtkLabel supply Paint and size themselves through
 * PlaceAt: the picture from a drawing picked for the widget's scale factor, the label from a Pango
 * layout of its caption.
 */
#include "platform/gtk/GtkControls.h"

#include <algorithm>

#include "platform/gtk/GtkPictures.h"
#include "platform/gtk/GtkText.h"

namespace {

// Maps GDK button numbers to mouse buttons: 3 is right and 2 is middle. Button 1, and any other
// number such as 8, is treated as left.
TMouseButton ButtonOf(guint button)
{
    switch (button) {
    case 3:
        return TMouseButton::Right;
    case 2:
        return TMouseButton::Middle;
    default:
        return TMouseButton::Left;
    }
}

} // namespace

// Does nothing when the handler is unset. The lambda captures the handler and the arguments by
// reference, so this only holds if Run calls it before Fire returns.
template <typename... Args>
void TGtkControl::Fire(const std::function<void(Args...)>& handler, Args... args) const
{
    if (handler) {
        FHost.Net().Run([&] { handler(args...); });
    }
}

// Each signal gets this object as its user data, so the destructor must disconnect the handlers
// before the object goes. With enabled false the area still draws and sets its cursor, but no
// mouse event ever fires.
TGtkControl::TGtkControl(IGtkControlHost& host, const TControlEvents& events, TCursor cursor, bool enabled)
    : FHost(host), FArea(TGObjectPtr<GtkWidget>::Share(gtk_drawing_area_new())), FEvents(events), FCursor(cursor)
{
    GtkWidget* area = FArea.get();
    g_signal_connect(area, "draw", G_CALLBACK(DrawThunk), this);
    g_signal_connect(area, "realize", G_CALLBACK(RealizeThunk), this);
    if (enabled) {
        // A drawing area gets no button or crossing events unless they are asked for, so the mask
        // is added together with the handlers.
        gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_ENTER_NOTIFY_MASK |
                                        GDK_LEAVE_NOTIFY_MASK);
        g_signal_connect(area, "button-press-event", G_CALLBACK(PressThunk), this);
        g_signal_connect(area, "button-release-event", G_CALLBACK(ReleaseThunk), this);
        g_signal_connect(area, "enter-notify-event", G_CALLBACK(CrossingThunk), this);
        g_signal_connect(area, "leave-notify-event", G_CALLBACK(CrossingThunk), this);
    }
}

TGtkControl::~TGtkControl()
{
    // Removes every handler connected with this pointer, so a signal arriving after destruction
    // cannot call into freed memory.
    g_signal_handlers_disconnect_by_data(FArea.get(), this);
}

// Used for the first placement and for every later move or re-size; it queues a redraw and
// notifies the host last.
void TGtkControl::PlaceAt(const TRect& bounds)
{
    FBounds = bounds;
    // Negative extents are clamped to 0 for the size request only; for example, a width of -5
    // requests 0, while FBounds keeps the rectangle as given.
    gtk_widget_set_size_request(FArea.get(), std::max(0, bounds.Width()), std::max(0, bounds.Height()));
    FHost.PlaceChild(FArea.get(), bounds);
    // Visibility is applied again after PlaceChild, because the first call is the one that puts
    // the widget on the window.
    gtk_widget_set_visible(FArea.get(), FVisible);
    gtk_widget_queue_draw(FArea.get());
    FHost.ChildrenChanged();
}

// Changes only visibility and keeps the bounds; the host is told so that the input shape follows.
void TGtkControl::ShowControl(bool visible)
{
    FVisible = visible;
    gtk_widget_set_visible(FArea.get(), visible);
    FHost.ChildrenChanged();
}

gboolean TGtkControl::DrawThunk(GtkWidget* widget, cairo_t* cr, gpointer self)
{
    // Paint gets the size GTK allocated, which can differ from FBounds.
    static_cast<TGtkControl*>(self)->Paint(cr, gtk_widget_get_allocated_width(widget),
                                           gtk_widget_get_allocated_height(widget));
    // Returns FALSE so that other draw handlers on the widget still run.
    return FALSE;
}

// The cursor can be set only once the widget has its GdkWindow, which is why this runs on realize.
// Only HandPoint changes anything; every other cursor keeps the default.
void TGtkControl::RealizeThunk(GtkWidget* widget, gpointer self)
{
    if (static_cast<TGtkControl*>(self)->FCursor != TCursor::HandPoint) {
        return;
    }
    TGObjectPtr<GdkCursor> hand(gdk_cursor_new_from_name(gtk_widget_get_display(widget), "pointer"));
    gdk_window_set_cursor(gtk_widget_get_window(widget), hand.get());
}

gboolean TGtkControl::PressThunk(GtkWidget*, GdkEventButton* event, gpointer data)
{
    auto* self = static_cast<TGtkControl*>(data);
    // For a left double click GDK delivers press, release, press, then an extra 2BUTTON press. The
    // second plain press clears FDoubleClicked and fires MouseDown, and the 2BUTTON press sets the
    // flag and fires DblClick, so the following release gives no Click.
    if (event->type == GDK_2BUTTON_PRESS) {
        if (event->button == 1) {
            self->FDoubleClicked = true;
            self->Fire(self->FEvents.DblClick);
        }
        return TRUE;
    }
    // Any other press type, such as a triple press, is swallowed without an event.
    if (event->type != GDK_BUTTON_PRESS) {
        return TRUE;
    }
    // Kept so that the release can tell whether its press started on this control.
    self->FPressedButton = static_cast<int>(event->button);
    self->FDoubleClicked = false;
    self->Fire(self->FEvents.MouseDown, ButtonOf(event->button));
    return TRUE;
}

gboolean TGtkControl::ReleaseThunk(GtkWidget* widget, GdkEventButton* event, gpointer data)
{
    auto* self = static_cast<TGtkControl*>(data);
    // FPressedButton is cleared on every release, whichever button it was.
    const bool pressedHere = self->FPressedButton == static_cast<int>(event->button);
    self->FPressedButton = 0;
    // The bounds are strict on the far edges: in a 40x20 area a release at x=40 counts as outside.
    // So pressing, dragging off and releasing gives MouseUp but no Click.
    const bool inside = event->x >= 0 && event->y >= 0 && event->x < gtk_widget_get_allocated_width(widget) &&
                        event->y < gtk_widget_get_allocated_height(widget);
    // A click is a left press and release on the control; the second release
    // of a double click is no click of its own.
    if (event->button == 1 && pressedHere && inside && !self->FDoubleClicked) {
        self->Fire(self->FEvents.Click);
    }
    // MouseUp fires on every release, after Click when there is one.
    self->Fire(self->FEvents.MouseUp, ButtonOf(event->button));
    return TRUE;
}

gboolean TGtkControl::CrossingThunk(GtkWidget*, GdkEventCrossing* event, gpointer data)
{
    auto* self = static_cast<TGtkControl*>(data);
    // Crossings into or out of a child window of the control are no enter or leave.
    if (event->detail == GDK_NOTIFY_INFERIOR) {
        // Returns FALSE so that crossing handling continues.
        return FALSE;
    }
    // One handler serves both signals; the event type picks enter or leave.
    self->Fire(event->type == GDK_ENTER_NOTIFY ? self->FEvents.MouseEnter : self->FEvents.MouseLeave);
    return FALSE;
}

// ---------------------------------------------------------------------------

TGtkPicture::TGtkPicture(IGtkControlHost& host, TPictureStore& pictures, const TPictureParams& params)
    : TGtkControl(host, params.Events, params.Cursor, params.Enabled), FPictures(pictures), FResource(params.Resource),
      FAutoSize(params.AutoSize), FStretch(params.Stretch)
{
    // The drawing is picked before sizing, so AutoSize can use its logical size.
    Pick(gtk_widget_get_scale_factor(Widget()));
    // A later change of the scale factor picks the drawing again.
    g_signal_connect(Widget(), "notify::scale-factor", G_CALLBACK(ScaleChangedThunk), this);
    TRect bounds = params.Bounds;
    // With AutoSize and a picture, only the top-left corner of the given bounds is kept. For
    // example, bounds at (5,5) of 100x100 with a 32x32 logical picture become (5,5) of 32x32.
    // Without a picture the given bounds stay.
    if (FAutoSize && FPicture) {
        const TSize size = FPicture.LogicalSize();
        bounds = TRect::FromSize(bounds.Left, bounds.Top, size.Width, size.Height);
    }
    PlaceAt(bounds);
}

TGtkPicture::~TGtkPicture()
{
    // Removes the scale-factor handler, which was connected with this picture's own pointer.
    g_signal_handlers_disconnect_by_data(Widget(), this);
}

void TGtkPicture::Pick(int scaleFactor)
{
    FScale = scaleFactor;
    // An empty resource name gives an empty picture and a null surface, so Paint draws nothing.
    // FScale is set in that case too, so Paint does not pick again each time.
    FPicture = FResource.empty() ? TScaledPicture() : FPictures.FindFor(FResource, scaleFactor);
    FSurface = FPicture.NewSurface();
}

void TGtkPicture::ScaleChangedThunk(GObject* widget, GParamSpec*, gpointer data)
{
    auto* self = static_cast<TGtkPicture*>(data);
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(widget));
    // Picks again only on a real change of the factor, then redraws with the new drawing.
    if (scale != self->FScale) {
        self->Pick(scale);
        gtk_widget_queue_draw(GTK_WIDGET(widget));
    }
}

// Sizes like the constructor, but from the current bounds. When AutoSize is off or there is no
// picture, the new drawing is shown in the old bounds; PlaceAt queues the redraw.
void TGtkPicture::SetPicture(const std::string& resourceName)
{
    FResource = resourceName;
    Pick(gtk_widget_get_scale_factor(Widget()));
    TRect bounds = Bounds();
    if (FAutoSize && FPicture) {
        const TSize size = FPicture.LogicalSize();
        bounds = TRect::FromSize(bounds.Left, bounds.Top, size.Width, size.Height);
    }
    PlaceAt(bounds);
}

void TGtkPicture::Paint(cairo_t* cr, int width, int height)
{
    const int scale = gtk_widget_get_scale_factor(Widget());
    // Keeps the surface matched to the factor this paint is actually at.
    if (scale != FScale) {
        Pick(scale);
    }
    if (!FSurface) {
        return;
    }
    const TSize size = FPicture.LogicalSize();
    // With Stretch, the logical size is scaled to the allocation. For example, a 32x16 picture in
    // a 64x64 area scales x by 2 and y by 4. Without Stretch the picture is drawn at its natural
    // size from the origin and clipped by the area. The zero checks avoid dividing by zero.
    if (FStretch && size.Width > 0 && size.Height > 0) {
        cairo_scale(cr, double(width) / size.Width, double(height) / size.Height);
    }
    cairo_set_source_surface(cr, FSurface.get(), 0, 0);
    cairo_paint(cr);
}

// ---------------------------------------------------------------------------

TGtkLabel::TGtkLabel(IGtkControlHost& host, const TLabelParams& params)
    : TGtkControl(host, params.Events, params.Cursor, true), FCaption(params.Caption), FFontName(params.FontName),
      FFontPixelHeight(params.FontPixelHeight), FColor(params.Color), FMaxWidth(params.MaxWidth),
      FPosition(params.Position)
{
    // Labels always take mouse events, because enabled is passed as true. The first Relayout sizes
    // and places the label.
    Relayout();
}

TGObjectPtr<PangoLayout> TGtkLabel::MakeLayout() const
{
    // A fresh layout is built on each call. Relayout and Paint both use it, so the size measured
    // and the text drawn agree.
    TGObjectPtr<PangoLayout> layout(gtk_widget_create_pango_layout(Widget(), nullptr));
    pango_layout_set_text(layout.get(), ToUtf8(FCaption).c_str(), -1);
    // The asked-for face first; where it is missing, a CJK face of this system.
    const std::string families = ToUtf8(FFontName) + ",Microsoft YaHei,WenQuanYi Micro Hei,Noto Sans CJK SC,sans-serif";
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, families.c_str());
    // The size is in pixels, scaled by PANGO_SCALE; for example, 12 px becomes 12*1024 Pango
    // units.
    pango_font_description_set_absolute_size(font, FFontPixelHeight * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), font);
    pango_font_description_free(font);
    if (FUnderline) {
        PangoAttrList* attributes = pango_attr_list_new();
        pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        pango_layout_set_attributes(layout.get(), attributes);
        pango_attr_list_unref(attributes);
    }
    int width = 0;
    pango_layout_get_pixel_size(layout.get(), &width, nullptr);
    // Only a caption wider than a positive FMaxWidth is limited and ellipsized at its end. For
    // example, text 150 px wide with a maximum of 100 gets width 100 and an ellipsis. A maximum of
    // 0 or less means no limit.
    if (FMaxWidth > 0 && width > FMaxWidth) {
        pango_layout_set_width(layout.get(), FMaxWidth * PANGO_SCALE);
        pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
    }
    return layout;
}

// Takes the bounds from the laid-out text: the origin comes from FPosition, not from the current
// bounds, and the size comes from the layout, capped at FMaxWidth.
void TGtkLabel::Relayout()
{
    TGObjectPtr<PangoLayout> layout = MakeLayout();
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout.get(), &width, &height);
    if (FMaxWidth > 0) {
        width = std::min(width, FMaxWidth);
    }
    PlaceAt(TRect::FromSize(FPosition.X, FPosition.Y, width, height));
}

void TGtkLabel::SetCaption(const std::wstring& caption)
{
    FCaption = caption;
    Relayout();
}

void TGtkLabel::SetUnderline(bool underline)
{
    FUnderline = underline;
    // Recomputes the bounds from a layout with or without the underline.
    Relayout();
}

void TGtkLabel::SetLeft(int left)
{
    // FPosition.X is updated so that a later Relayout keeps the new left edge. Top, width and
    // height stay as they are.
    FPosition.X = left;
    TRect bounds = Bounds();
    PlaceAt(TRect::FromSize(left, bounds.Top, bounds.Width(), bounds.Height()));
}

void TGtkLabel::Paint(cairo_t* cr, int, int)
{
    TGObjectPtr<PangoLayout> layout = MakeLayout();
    // FColor is read as 0xRRGGBB and its top byte is ignored; for example, 0x336699 gives
    // 0x33/255, 0x66/255 and 0x99/255.
    cairo_set_source_rgb(cr, ((FColor >> 16) & 0xFF) / 255.0, ((FColor >> 8) & 0xFF) / 255.0, (FColor & 0xFF) / 255.0);
    pango_cairo_show_layout(cr, layout.get());
}
