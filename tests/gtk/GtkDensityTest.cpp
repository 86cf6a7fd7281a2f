// Pictures on a real display at the display's scale factor (gtk.display runs
// these at 1, gtk.display.scale2 under GDK_SCALE=2): each window draws the
// drawing made for its scale 1:1 on device pixels, decodes no other, and its
// sizes, hit boxes and input shape stay the same in logical pixels.
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "GtkTestSupport.h"
#include "common/EventNet.h"
#include "platform/IResources.h"
#include "platform/IWindow.h"
#include "platform/gtk/GtkPictures.h"
#include "platform/gtk/GtkWindow.h"

// Last: Xlib's macros would break the headers above.
#include <gdk/gdkx.h>

namespace {

using namespace std::chrono_literals;

class TRecorder : public IWindowEvents {
public:
    std::vector<std::string> Log;
    void OnMouseDown(TMouseButton, TPoint client) override
    {
        Log.push_back(std::to_string(client.X) + "," + std::to_string(client.Y));
    }
};

int DisplayScale()
{
    return gdk_monitor_get_scale_factor(gdk_display_get_monitor(gdk_display_get_default(), 0));
}

// What the window shows of a rectangle of its client area, in device pixels.
TGObjectPtr<GdkPixbuf> Photograph(IWindow& window, const TRect& client)
{
    auto* native = dynamic_cast<TGtkWindow*>(&window);
    if (!native || !native->NativeWindow())
        return {};
    GdkWindow* surface = gtk_widget_get_window(native->NativeWindow());
    return TGObjectPtr<GdkPixbuf>(
        gdk_pixbuf_get_from_window(surface, client.Left, client.Top, client.Width(), client.Height()));
}

// The share of pixels (of the fully opaque ones of expected) on which the
// photograph and the expected drawing differ by at most 2 in every channel.
double ShareAlike(GdkPixbuf* photo, GdkPixbuf* expected)
{
    const int width = gdk_pixbuf_get_width(expected);
    const int height = gdk_pixbuf_get_height(expected);
    if (gdk_pixbuf_get_width(photo) != width || gdk_pixbuf_get_height(photo) != height)
        return 0.0;
    const int photoChannels = gdk_pixbuf_get_n_channels(photo);
    const int expectedChannels = gdk_pixbuf_get_n_channels(expected);
    const guchar* a = gdk_pixbuf_read_pixels(photo);
    const guchar* b = gdk_pixbuf_read_pixels(expected);
    long alike = 0;
    long compared = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const guchar* p = a + y * gdk_pixbuf_get_rowstride(photo) + x * photoChannels;
            const guchar* q = b + y * gdk_pixbuf_get_rowstride(expected) + x * expectedChannels;
            if (expectedChannels == 4 && q[3] != 255)
                continue;
            ++compared;
            alike += std::abs(p[0] - q[0]) <= 2 && std::abs(p[1] - q[1]) <= 2 && std::abs(p[2] - q[2]) <= 2;
        }
    }
    return compared ? double(alike) / double(compared) : 0.0;
}

// The drawing the window's scale calls for, and the one it must not show: at
// 2 the twin, not the 1x drawing scaled up.
struct TDrawings {
    TGObjectPtr<GdkPixbuf> Right;
    TGObjectPtr<GdkPixbuf> Wrong;
};

TDrawings DrawingsFor(const IResources& resources, const std::string& name, int scale)
{
    TGObjectPtr<GdkPixbuf> oneX = DecodePicture(resources.Find(name));
    if (scale == 1)
        return {oneX, {}};
    TGObjectPtr<GdkPixbuf> scaled(gdk_pixbuf_scale_simple(oneX.get(), gdk_pixbuf_get_width(oneX.get()) * scale,
                                                          gdk_pixbuf_get_height(oneX.get()) * scale,
                                                          GDK_INTERP_BILINEAR));
    return {DecodePicture(resources.Find(name + "2x")), scaled};
}

TEST(GtkDensity, APictureIsTheDrawingForTheScaleAtTheSameLogicalSizeAndNoOtherIsDecoded)
{
    ZV_NEED_DISPLAY();
    const int scale = DisplayScale();
    TPictureStore store(*ports->Resources);
    TGtkWindowFactory factory(store, *ports->Screen, TEventNet(*ports->Dialogs));
    TRecorder events;
    TWindowParams params;
    params.Bounds = TRect::FromSize(40, 40, 600, 400);
    params.Color = 0x000000;
    auto window = factory.NewWindow(params, events);
    TPictureParams picture;
    picture.Bounds = TRect::FromSize(20, 30, 1, 1);
    picture.Resource = "PopupBackImage"; // opaque all over
    picture.AutoSize = true;
    IPicture* back = window->AddPicture(picture);
    window->Show();
    PumpFor(400ms);

    EXPECT_EQ(back->Bounds(), TRect::FromSize(20, 30, 258, 160)) << "the same logical size at scale " << scale;
    const std::string twin = "PopupBackImage2x";
    EXPECT_EQ(store.Decoded("PopupBackImage"), scale == 1) << "scale " << scale;
    EXPECT_EQ(store.Decoded(twin), scale == 2) << "scale " << scale;

    const TDrawings drawings = DrawingsFor(*ports->Resources, "PopupBackImage", scale);
    ASSERT_TRUE(drawings.Right);
    TGObjectPtr<GdkPixbuf> photo = Photograph(*window, back->Bounds());
    ASSERT_TRUE(photo);
    EXPECT_GT(ShareAlike(photo.get(), drawings.Right.get()), 0.99);
    if (drawings.Wrong) {
        EXPECT_LT(ShareAlike(drawings.Wrong.get(), drawings.Right.get()), 0.95) << "the drawings must differ";
        EXPECT_LT(ShareAlike(photo.get(), drawings.Wrong.get()), 0.95) << "not the 1x drawing scaled up";
    }
}

TEST(GtkDensity, TheLayeredLoginPictureIsTheDrawingForTheScaleAndTakesInputWhereThe1xOneShows)
{
    ZV_NEED_DISPLAY();
    const int scale = DisplayScale();
    TRecorder events;
    TWindowParams params;
    params.Bounds = TRect::FromSize(10, 10, 10, 10);
    auto window = ports->Windows->NewWindow(params, events);
    const auto oneX = ports->Resources->Find("LoginBackImage");
    ASSERT_FALSE(oneX.empty());
    ASSERT_FALSE(ports->Resources->Find("LoginBackImage2x").empty());
    ASSERT_TRUE(window->SetLayeredPictureResource(*ports->Resources, "LoginBackImage", 255));
    EXPECT_EQ(window->ClientSize(), (TSize{1120, 530})) << "the 1x picture's size in logical pixels";
    window->Show();
    PumpFor(500ms);
    EXPECT_EQ(dynamic_cast<TGtkWindow&>(*window).LayeredDensity(), scale);

    // Artwork left of where the login page goes (lettering, the moon's ring), as shown.
    const TRect art = TRect::FromSize(40, 120, 280, 330);
    const TDrawings drawings = DrawingsFor(*ports->Resources, "LoginBackImage", scale);
    ASSERT_TRUE(drawings.Right);
    const auto piece = [&](GdkPixbuf* whole) {
        return TGObjectPtr<GdkPixbuf>(gdk_pixbuf_new_subpixbuf(whole, art.Left * scale, art.Top * scale,
                                                               art.Width() * scale, art.Height() * scale));
    };
    TGObjectPtr<GdkPixbuf> expected = piece(drawings.Right.get());
    TGObjectPtr<GdkPixbuf> photo = Photograph(*window, art);
    ASSERT_TRUE(photo);
    EXPECT_GT(ShareAlike(photo.get(), expected.get()), 0.99);
    if (drawings.Wrong) {
        TGObjectPtr<GdkPixbuf> wrong = piece(drawings.Wrong.get());
        EXPECT_LT(ShareAlike(wrong.get(), expected.get()), 0.95) << "the drawings must differ";
        EXPECT_LT(ShareAlike(photo.get(), wrong.get()), 0.95) << "not the 1x drawing scaled up";
    }

    // Input: where the 1x picture shows and not where it is transparent, in
    // logical pixels, at either side of the panel's left edge on a middle row.
    TGObjectPtr<GdkPixbuf> mask = DecodePicture(oneX);
    const int row = 40;
    const guchar* line = gdk_pixbuf_read_pixels(mask.get()) + row * gdk_pixbuf_get_rowstride(mask.get());
    int edge = 0;
    while (edge < 1120 && line[edge * 4 + 3] == 0)
        ++edge;
    ASSERT_GT(edge, 1);
    ASSERT_LT(edge, 1000);
    const TPoint origin = window->Bounds().TopLeft();
    const auto click = [&](int x, int y) {
        // xdotool works in device pixels: the middle of the logical pixel.
        XDoTool("mousemove " + std::to_string((origin.X + x) * scale + scale / 2) + " " +
                std::to_string((origin.Y + y) * scale + scale / 2) + " click 1");
    };
    click(3, 3);          // transparent corner
    click(edge - 1, row); // just outside the panel
    click(edge, row);     // its first shown pixel
    click(683, 281);      // inside
    PumpUntil([&] { return events.Log.size() >= 2; }, 2000ms);
    PumpFor(150ms);
    EXPECT_EQ(events.Log, (std::vector<std::string>{std::to_string(edge) + "," + std::to_string(row), "683,281"}));
}

TEST(GtkDensity, AChangeOfTheScaleFactorPicksTheDrawingsAgain)
{
    ZV_NEED_DISPLAY();
    const int scale = DisplayScale();
    const int other = scale == 1 ? 2 : 1;
    TPictureStore store(*ports->Resources);
    TGtkWindowFactory factory(store, *ports->Screen, TEventNet(*ports->Dialogs));
    TRecorder events;
    TWindowParams params;
    params.Bounds = TRect::FromSize(20, 20, 300, 200);
    auto window = factory.NewWindow(params, events);
    TPictureParams picture;
    picture.Bounds = TRect::FromSize(10, 10, 1, 1);
    picture.Resource = "PopupBackImage";
    picture.AutoSize = true;
    IPicture* back = window->AddPicture(picture);
    TRecorder layeredEvents;
    // Beside the other at either scale (a forced change keeps device positions).
    params.Bounds = TRect::FromSize(700, 20, 10, 10);
    auto layered = ports->Windows->NewWindow(params, layeredEvents);
    ASSERT_TRUE(layered->SetLayeredPictureResource(*ports->Resources, "LoginBackImage", 255));
    window->Show();
    layered->Show();
    PumpFor(300ms);
    ASSERT_EQ(dynamic_cast<TGtkWindow&>(*layered).LayeredDensity(), scale);

    // As a move to a monitor of the other scale does: every window's scale changes.
    GdkDisplay* display = gdk_display_get_default();
    ASSERT_TRUE(GDK_IS_X11_DISPLAY(display));
    gdk_x11_display_set_window_scale(display, other);
    PumpFor(400ms);
    const int now = gtk_widget_get_scale_factor(dynamic_cast<TGtkWindow&>(*window).NativeWindow());
    EXPECT_EQ(dynamic_cast<TGtkWindow&>(*layered).LayeredDensity(), other);
    EXPECT_TRUE(store.Decoded(other == 2 ? "PopupBackImage2x" : "PopupBackImage"));
    EXPECT_EQ(back->Bounds(), TRect::FromSize(10, 10, 258, 160)) << "the same logical size";
    const TDrawings drawings = DrawingsFor(*ports->Resources, "PopupBackImage", other);
    TGObjectPtr<GdkPixbuf> photo = Photograph(*window, back->Bounds());
    gdk_x11_display_set_window_scale(display, scale);
    PumpFor(200ms);
    EXPECT_EQ(now, other);
    ASSERT_TRUE(photo);
    ASSERT_TRUE(drawings.Right);
    EXPECT_GT(ShareAlike(photo.get(), drawings.Right.get()), 0.99);
}

} // namespace
