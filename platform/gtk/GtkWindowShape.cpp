// The GTK window's look and input shape: its colour, colour key or layered
// picture, and the part of it that takes the mouse.
#include "platform/gtk/GtkWindow.h"

#include "common/PictureDensity.h"

bool TGtkWindow::WantsRgba() const
{
    return FColorKey || FTraits.Layered || !FLayered.Empty();
}

bool TGtkWindow::SetLayeredPicture(std::span<const std::uint8_t> png, int constantAlpha)
{
    return SetLayeredPictures({png, {}}, constantAlpha);
}

bool TGtkWindow::SetLayeredPictureResource(const IResources& resources, const std::string& name, int constantAlpha)
{
    // The twin twice as dense, for displays that scale; found, not decoded.
    const TPictureChoice dense = ChoosePicture(resources, name, 200);
    TPictureDrawings drawings{resources.Find(name), {}};
    if (dense.Density == 2)
        drawings.TwoX = resources.Find(dense.Resource);
    return SetLayeredPictures(drawings, constantAlpha);
}

bool TGtkWindow::SetLayeredPictures(const TPictureDrawings& drawings, int constantAlpha)
{
    if (!FLayered.SetPicture(drawings, constantAlpha)) {
        return false;
    }
    FTraits.Layered = true;
    if (FWindow && !gtk_widget_get_realized(FWindow.get())) {
        if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(FWindow.get()))) {
            gtk_widget_set_visual(FWindow.get(), rgba);
        }
    }
    const TSize size = FLayered.Size();
    ApplyBounds(TRect::FromSize(FBounds.Left, FBounds.Top, size.Width, size.Height), TBoundsNotice::Notify);
    ChildrenChanged();
    if (FWindow) {
        gtk_widget_queue_draw(FWindow.get());
    }
    return true;
}

void TGtkWindow::ChildrenChanged()
{
    if (FShapePending || !FWindow) {
        return;
    }
    FShapePending = true;
    PostToMainLoop(
        [this, lifetime = Lifetime()] {
            if (!lifetime.Alive()) {
                return;
            }
            FShapePending = false;
            ApplyShape();
        },
        G_PRIORITY_HIGH_IDLE);
}

void TGtkWindow::ApplyShape()
{
    if (!FWindow) {
        return;
    }
    cairo_region_t* region = FLayered.NewInputRegion();
    if (!region && FColorKey) {
        // Only what is drawn on the transparent window takes input: its controls and browsers.
        region = cairo_region_create();
        for (auto& [child, placed] : FChildren) {
            if (!gtk_widget_get_visible(child) || gtk_widget_get_parent(child) != FLayout) {
                continue;
            }
            const TRect& bounds = placed.Bounds;
            cairo_rectangle_int_t rect{bounds.Left, bounds.Top, bounds.Width(), bounds.Height()};
            cairo_region_union_rectangle(region, &rect);
        }
    }
    gtk_widget_input_shape_combine_region(FWindow.get(), region);
    // Without a compositor the transparent pixels would show black: cut them off.
    const bool composited = gdk_screen_is_composited(gtk_widget_get_screen(FWindow.get()));
    gtk_widget_shape_combine_region(FWindow.get(), composited ? nullptr : region);
    if (region) {
        cairo_region_destroy(region);
    }
}

void TGtkWindow::ScreenChangedThunk(GtkWidget*, GdkScreen*, gpointer self)
{
    static_cast<TGtkWindow*>(self)->ChildrenChanged();
}

void TGtkWindow::ScaleChangedThunk(GObject* window, GParamSpec*, gpointer self)
{
    // The pictures are picked again on the next paint; the input shape stays
    // in logical pixels and is given again for the new scale.
    gtk_widget_queue_draw(GTK_WIDGET(window));
    static_cast<TGtkWindow*>(self)->ChildrenChanged();
}

gboolean TGtkWindow::DrawThunk(GtkWidget*, cairo_t* cr, gpointer data)
{
    auto* self = static_cast<TGtkWindow*>(data);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    if (!self->FLayered.Empty()) {
        self->FLayered.Paint(cr, gtk_widget_get_scale_factor(self->FWindow.get()));
    } else if (self->FColorKey) {
        cairo_set_source_rgba(cr, 0, 0, 0, 0);
        cairo_paint(cr);
    } else {
        const std::uint32_t c = self->FColor;
        cairo_set_source_rgb(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0);
        cairo_paint(cr);
    }
    cairo_restore(cr);
    return FALSE;
}
