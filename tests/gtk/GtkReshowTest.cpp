// A layered window shown again after a hide: the transparent pixels of its
// artwork still show what is behind it and the opaque ones the artwork. The
// ctest entry gtk.composited runs these cases on a desktop with a window
// manager and a compositor (the demo's), gtk.display on a bare X server.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "GtkTestSupport.h"
#include "platform/IResources.h"
#include "platform/IUiDispatcher.h"
#include "platform/IWindow.h"

namespace {

using namespace std::chrono_literals;

struct TPixel {
    int R = -1, G = -1, B = -1;
    bool operator==(const TPixel&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TPixel& p)
{
    return out << "(" << p.R << "," << p.G << "," << p.B << ")";
}

// One pixel of the screen as the viewer sees it (after compositing).
TPixel ScreenPixel(TPoint at)
{
    TPixel pixel;
    const std::string command = "import -window root -crop 1x1+" + std::to_string(at.X) + "+" + std::to_string(at.Y) +
                                " -depth 8 txt:- 2>/dev/null";
    GtkTestPorts()->Dispatcher->RunWhilePumping([&] {
        if (FILE* out = popen(command.c_str(), "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, out))
                std::sscanf(line, "0,0: (%d,%d,%d", &pixel.R, &pixel.G, &pixel.B);
            pclose(out);
        }
    });
    return pixel;
}

class TQuiet : public IWindowEvents {};

struct TReshowCase {
    const char* Name;
    // Hides the layered window and shows it again.
    std::function<void(IWindow& layered, IWindow& owner)> HideAndShow;
};

const TReshowCase ReshowCases[] = {
    {"its own hide and show",
     [](IWindow& layered, IWindow&) {
         layered.Hide();
         PumpFor(400ms);
         layered.Show();
     }},
    {"its owner minimised and restored",
     [](IWindow&, IWindow& owner) {
         owner.SetState(TWindowState::Minimized);
         PumpFor(400ms);
         owner.SetState(TWindowState::Normal);
     }},
};

TEST(GtkReshow, TransparentArtworkShowsWhatIsBehindItAlsoWhenShownAgain)
{
    ZV_NEED_DISPLAY();
    const auto png = ports->Resources->Find("LoginBackImage");
    ASSERT_FALSE(png.empty());
    // The artwork's client (3, 3) is transparent, (683, 281) is its panel.
    const TPoint origin{40, 50};
    const TPoint corner{origin.X + 3, origin.Y + 3};
    const TPoint panel{origin.X + 683, origin.Y + 281};
    const TPixel desktopCorner = ScreenPixel(corner);
    const TPixel desktopPanel = ScreenPixel(panel);

    for (const TReshowCase& c : ReshowCases) {
        SCOPED_TRACE(c.Name);
        TQuiet ownerEvents, layeredEvents;
        TWindowParams ownerParams;
        ownerParams.ClassName = L"TTestOwner";
        ownerParams.Bounds = TRect::FromSize(900, 620, 200, 60);
        auto owner = ports->Windows->NewWindow(ownerParams, ownerEvents);
        owner->Show();
        TWindowParams params;
        params.ClassName = L"TTestLayered";
        params.Bounds = TRect::FromSize(origin.X, origin.Y, 10, 10);
        params.Owner = owner.get();
        auto layered = ports->Windows->NewWindow(params, layeredEvents);
        ASSERT_TRUE(layered->SetLayeredPicture(png, 255));
        layered->Show();
        PumpFor(700ms);
        const TPixel artwork = ScreenPixel(panel);
        EXPECT_EQ(ScreenPixel(corner), desktopCorner) << "first show";
        EXPECT_NE(artwork, desktopPanel) << "first show: the panel is not drawn";
        for (int again = 1; again <= 2; ++again) {
            c.HideAndShow(*layered, *owner);
            PumpFor(700ms);
            EXPECT_EQ(ScreenPixel(corner), desktopCorner) << "shown again, time " << again;
            EXPECT_EQ(ScreenPixel(panel), artwork) << "shown again, time " << again;
        }
        layered.reset();
        owner.reset();
        PumpFor(300ms);
    }
}

} // namespace
