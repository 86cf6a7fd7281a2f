// Positions on a desk of monitors of different scales (a 150 % laptop beside a
// 100 % screen, either side of it), checked on tables of monitors as Windows
// reports them, since Wine shows one monitor only; and the desk Wine does
// show, read through the system.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/win32/Dpi.h"
#include "platform/win32/Monitors.h"
#include "platform/win32/Win32Screen.h"

namespace {

struct TDesk {
    const char* Name;
    std::vector<TMonitorFacts> Monitors;
};

// A 2880 × 1620 laptop at 150 % and a 1920 × 1080 screen at 100 %; the
// primary's taskbar is 60 device pixels high at 150 % and 40 at 100 %.
const TMonitorFacts Laptop150{{0, 0, 2880, 1620}, {0, 0, 2880, 1560}, 144, true};
const TMonitorFacts Laptop100{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96, true};

const TDesk WideLeft{"150 % primary, 100 % at its right",
                     {Laptop150, {{2880, 0, 4800, 1080}, {2880, 0, 4800, 1080}, 96, false}}};
const TDesk NarrowLeft{"100 % primary, 150 % at its right",
                       {Laptop100, {{1920, 0, 4800, 1620}, {1920, 0, 4800, 1620}, 144, false}}};
const TDesk WideRight{"150 % primary, 100 % at its left",
                      {{{-1920, 0, 0, 1080}, {-1920, 0, 0, 1080}, 96, false}, Laptop150}};
const TDesk NarrowRight{"100 % primary, 150 % at its left",
                        {{{-2880, 0, 0, 1620}, {-2880, 0, 0, 1620}, 144, false}, Laptop100}};

std::string Text(const TRect& r)
{
    return "(" + std::to_string(r.Left) + ", " + std::to_string(r.Top) + ", " + std::to_string(r.Right) + ", " +
           std::to_string(r.Bottom) + ")";
}

long long DeviceOverlap(const TRect& a, const TRect& b)
{
    const long long width = std::min(a.Right, b.Right) - std::max(a.Left, b.Left);
    const long long height = std::min(a.Bottom, b.Bottom) - std::max(a.Top, b.Top);
    return width > 0 && height > 0 ? width * height : 0;
}

TEST(MonitorLayout, EachMonitorIsItsOwnSizeInLogicalPixelsBesideTheOtherAsOnTheDesk)
{
    struct TCase {
        const TDesk& Desk;
        TRect Primary, PrimaryWork, Other;
    } cases[] = {
        {WideLeft, {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, {1921, 0, 3841, 1080}},
        {NarrowLeft, {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, {1921, 0, 3841, 1080}},
        {WideRight, {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, {-1921, 0, -1, 1080}},
        {NarrowRight, {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, {-1921, 0, -1, 1080}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Desk.Name);
        const TMonitorLayout layout(c.Desk.Monitors);
        EXPECT_EQ(layout.Primary().Logical, c.Primary) << Text(layout.Primary().Logical);
        EXPECT_EQ(layout.Primary().LogicalWork, c.PrimaryWork) << Text(layout.Primary().LogicalWork);
        for (const auto& monitor : layout.Monitors()) {
            if (!monitor.Facts.Primary) {
                EXPECT_EQ(monitor.Logical, c.Other) << Text(monitor.Logical);
            }
        }
    }
}

TEST(MonitorLayout, APointGoesToTheMonitorItIsOnInThatMonitorsScaleAndBack)
{
    // A cursor read from the system (device) and a menu opened at it (logical).
    struct TCase {
        const TDesk& Desk;
        TPoint Device, Logical;
    } cases[] = {
        {WideLeft, {1500, 900}, {1000, 600}},   // on the laptop, at 150 %
        {WideLeft, {3000, 500}, {2041, 500}},   // on the screen at the right, at 100 %
        {WideLeft, {2880, 700}, {1921, 700}},   // the screen's first column
        {WideLeft, {2879, 1619}, {1919, 1079}}, // the laptop's last pixel
        {NarrowLeft, {100, 100}, {100, 100}},     {NarrowLeft, {2000, 300}, {1974, 200}},
        {NarrowLeft, {4799, 1619}, {3840, 1079}}, {WideRight, {-100, 50}, {-101, 50}},
        {WideRight, {300, 150}, {200, 100}},      {NarrowRight, {-1440, 300}, {-961, 200}},
        {NarrowRight, {-2880, 0}, {-1921, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Desk.Name) + " at " + std::to_string(c.Device.X) + ", " +
                     std::to_string(c.Device.Y));
        const TMonitorLayout layout(c.Desk.Monitors);
        const TPoint logical = layout.ToLogical(c.Device);
        EXPECT_EQ(logical, c.Logical) << logical.X << ", " << logical.Y;
        const TPoint device = layout.ToDevice(c.Logical);
        EXPECT_EQ(device, c.Device) << device.X << ", " << device.Y;
    }
}

TEST(MonitorLayout, AWindowKeepsItsLogicalSizeInTheScaleOfTheMonitorItLandsOn)
{
    struct TCase {
        const TDesk& Desk;
        TRect Logical, Device;
    } cases[] = {
        // A window of 1000 × 600 at the left of the screen beside the laptop.
        {WideLeft, {2000, 100, 3000, 700}, {2959, 100, 3959, 700}},
        {NarrowLeft, {2000, 100, 3000, 700}, {2039, 150, 3539, 1050}},
        // The game window restored: centred on the primary (447 = (1920 - 1026) / 2),
        // whichever monitor it was maximised on.
        {WideLeft, {447, 2, 1473, 719}, {671, 3, 2210, 1079}},
        {NarrowLeft, {447, 2, 1473, 719}, {447, 2, 1473, 719}},
        {WideRight, {447, 2, 1473, 719}, {671, 3, 2210, 1079}},
        {NarrowRight, {447, 2, 1473, 719}, {447, 2, 1473, 719}},
        // Mostly on the monitor at the left.
        {WideRight, {-1200, 100, -200, 700}, {-1199, 100, -199, 700}},
        {NarrowRight, {-1200, 100, -200, 700}, {-1798, 150, -298, 1050}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Desk.Name) + " " + Text(c.Logical));
        const TMonitorLayout layout(c.Desk.Monitors);
        const TRect device = layout.ToDevice(c.Logical);
        EXPECT_EQ(device, c.Device) << Text(device);
        EXPECT_EQ(layout.ToLogical(c.Device), c.Logical) << Text(layout.ToLogical(c.Device));
    }
}

TEST(MonitorLayout, TheMaximisedSizeIsThePrimarysInItsScaleOnEveryMonitor)
{
    // WM_GETMINMAXINFO describes the primary monitor, whichever monitor the
    // window is on; the system carries it over. The launcher asks for the
    // screen less a taskbar of 40 logical pixels at the bottom.
    for (const TDesk* desk : {&WideLeft, &NarrowLeft, &WideRight, &NarrowRight}) {
        SCOPED_TRACE(desk->Name);
        const TMonitorLayout layout(desk->Monitors);
        const TRect primary = layout.Primary().Facts.Device;
        const TSize screen = layout.PrimarySizeToLogical({primary.Width(), primary.Height()});
        EXPECT_EQ(screen, (TSize{1920, 1080}));
        EXPECT_EQ(layout.PrimarySizeToDevice(screen), (TSize{primary.Width(), primary.Height()}));
        const TSize belowBar = layout.PrimarySizeToDevice({1920, 1040});
        const TRect work = layout.Primary().Facts.DeviceWork;
        EXPECT_EQ(belowBar, (TSize{work.Width(), work.Height()}));
        EXPECT_EQ(layout.PrimaryPointToDevice({0, 40}), (TPoint{0, primary.Height() - work.Height()}));
    }
}

TEST(MonitorLayout, TheAnnouncementParksAtThePrimarysWorkAreaCornerAndShowsInsideIt)
{
    constexpr TSize PopupSize{258, 160};
    struct TCase {
        const TDesk& Desk;
        bool ParkedOnNoMonitor; // false: a monitor lies beyond the corner in device pixels
    } cases[] = {{WideLeft, true}, {NarrowLeft, false}, {WideRight, true}, {NarrowRight, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Desk.Name);
        const TMonitorLayout layout(c.Desk.Monitors);
        const TRect work = layout.Primary().LogicalWork;
        const TRect deviceWork = layout.Primary().Facts.DeviceWork;
        const int dpi = layout.Primary().Facts.Dpi;

        // Parked: its corner on the work area's corner, as the system's own
        // numbers put it, in the primary's scale.
        const TRect parked = layout.PlaceAt({work.Right, work.Bottom}, PopupSize);
        EXPECT_EQ(parked, TRect::FromSize(deviceWork.Right, deviceWork.Bottom, ZvScale(PopupSize.Width, dpi),
                                          ZvScale(PopupSize.Height, dpi)))
            << Text(parked);
        long long shown = 0;
        for (const auto& monitor : layout.Monitors())
            shown += DeviceOverlap(parked, monitor.Facts.Device);
        EXPECT_EQ(shown == 0, c.ParkedOnNoMonitor) << Text(parked);

        // Shown: inside the primary's work area, its corner on the corner.
        const TRect shownAt = layout.PlaceAt({work.Right - PopupSize.Width, work.Bottom - PopupSize.Height}, PopupSize);
        EXPECT_EQ(shownAt.Right, deviceWork.Right) << Text(shownAt);
        EXPECT_EQ(shownAt.Bottom, deviceWork.Bottom) << Text(shownAt);
        EXPECT_EQ(DeviceOverlap(shownAt, deviceWork), static_cast<long long>(shownAt.Width()) * shownAt.Height());
    }
}

TEST(MonitorLayout, OneMonitorIsPlainScalingByItsDpi)
{
    // What the windows did before there were monitors of different scales.
    for (const int dpi : {96, 120, 144, 168, 192}) {
        SCOPED_TRACE(dpi);
        const TRect device{0, 0, ZvScale(1366, dpi), ZvScale(768, dpi)};
        const TMonitorLayout layout({{device, {0, 0, device.Right, device.Bottom - ZvScale(40, dpi)}, dpi, true}});
        EXPECT_EQ(layout.Primary().Logical, ZvUnscaleRect(RECT{0, 0, device.Right, device.Bottom}, dpi));
        for (const TRect& logical : {TRect{0, 0, 1120, 530}, TRect{123, 45, 381, 205}, TRect{7, 3, 1366, 768}}) {
            const RECT expected = ZvScaleRect(logical, dpi);
            EXPECT_EQ(layout.ToDevice(logical), (TRect{expected.left, expected.top, expected.right, expected.bottom}));
            const TRect back = layout.ToLogical(layout.ToDevice(logical));
            EXPECT_EQ(back, ZvUnscaleRect(expected, dpi));
        }
        for (const TPoint device : {TPoint{0, 0}, TPoint{1001, 333}, TPoint{device.Right - 1, device.Bottom - 1}})
            EXPECT_EQ(layout.ToLogical(device), ZvUnscalePoint(POINT{device.X, device.Y}, dpi));
    }
}

TEST(Monitors, TheDeskWineShowsIsOneMonitorAtTheSystemScale)
{
    const TMonitorLayout layout = CurrentMonitorLayout();
    ASSERT_EQ(layout.Monitors().size(), 1u);
    const int dpi = ZvSystemDpi();
    EXPECT_EQ(layout.Primary().Facts.Dpi, dpi);
    EXPECT_EQ(layout.Primary().Facts.Device,
              (TRect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}));
    const TWin32Screen screen;
    EXPECT_EQ(screen.ScreenSize(),
              (TSize{ZvUnscale(GetSystemMetrics(SM_CXSCREEN), dpi), ZvUnscale(GetSystemMetrics(SM_CYSCREEN), dpi)}));
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(screen.WorkArea(), ZvUnscaleRect(work, dpi));
}

} // namespace
