// Tray icons: add and remove follow the shell's rules, and a display without
// a system tray reports that no host could show an icon.
#include "GtkTestSupport.h"
#include "platform/ITray.h"
#include "platform/IWindow.h"

namespace {

class TQuietWindow : public IWindowEvents {};

TEST(GtkTray, IconsAreAddedOncePerOwnerAndIdAndNoHostMeansNoTray)
{
    ZV_NEED_DISPLAY();
    TQuietWindow events;
    TWindowParams params;
    params.Bounds = TRect::FromSize(0, 0, 40, 40);
    auto first = ports->Windows->NewWindow(params, events);
    auto second = ports->Windows->NewWindow(params, events);
    const TTrayIconRecord record{0, L"单击左键或右键"};

    EXPECT_TRUE(ports->Tray->Add(*first, record));
    EXPECT_FALSE(ports->Tray->Add(*first, record)) << "the same owner and id again";
    EXPECT_TRUE(ports->Tray->Add(*second, record)) << "another owner may use the same id";
    EXPECT_TRUE(ports->Tray->Remove(*first, 0));
    EXPECT_FALSE(ports->Tray->Remove(*first, 0));
    EXPECT_TRUE(ports->Tray->Remove(*second, 0));
    // This display (a bare X server) runs no system tray.
    EXPECT_FALSE(ports->Tray->HostAvailable());
}

} // namespace
