/*
 * Implements the monitor layout's arithmetic. Two rounding helpers convert between device pixels
 * and 96-DPI logical pixels. The constructor places each monitor's logical rectangle once, nearest
 * first. The queries then pick one monitor for a point or rectangle (Landing, IndexOfLogicalPoint)
 * and convert through that monitor's two origins and its DPI. FMonitors keeps the input's order,
 * so an index names the same monitor in the facts and in the layout; FPrimary indexes it, and
 * every lookup starts from it.
 */
#include "platform/win32/MonitorLayout.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int LogicalDpi = 96;

// Area of the intersection, 0 when the rectangles only touch or lie apart; it ranks monitors by
// how much of a rectangle they hold.
long long Overlap(const TRect& a, const TRect& b)
{
    const long long width = std::min(a.Right, b.Right) - std::max(a.Left, b.Left);
    const long long height = std::min(a.Bottom, b.Bottom) - std::max(a.Top, b.Top);
    return width > 0 && height > 0 ? width * height : 0;
}

// The gaps between two rectangles along each axis (0 where their spans meet).
long long GapX(const TRect& a, const TRect& b)
{
    return std::max({0LL, static_cast<long long>(a.Left) - b.Right, static_cast<long long>(b.Left) - a.Right});
}
long long GapY(const TRect& a, const TRect& b)
{
    return std::max({0LL, static_cast<long long>(a.Top) - b.Bottom, static_cast<long long>(b.Top) - a.Bottom});
}
// Squared distance between the nearest edges, 0 when the rectangles overlap or touch: a gap of 3
// across and 4 down gives 9 + 16 = 25.
long long Distance2(const TRect& a, const TRect& b)
{
    const long long x = GapX(a, b);
    const long long y = GapY(a, b);
    return x * x + y * y;
}

// A one-pixel rectangle, so that points reuse the rectangle landing rules.
TRect PointRect(TPoint p)
{
    return {p.X, p.Y, p.X + 1, p.Y + 1};
}

TSize LogicalSize(const TMonitorFacts& monitor)
{
    return {ZvUnscaleAt(monitor.Device.Width(), monitor.Dpi), ZvUnscaleAt(monitor.Device.Height(), monitor.Dpi)};
}

// Places `monitor` against its placed neighbour (see the header).
TRect PlaceAgainst(const TMonitorFacts& monitor, const TMonitorLayout::TPlaced& neighbour)
{
    const TRect& d = monitor.Device;
    const TRect& n = neighbour.Facts.Device;
    const int dpi = neighbour.Facts.Dpi;
    const TSize size = LogicalSize(monitor);
    // Example: the primary is 1920 × 1080 at 96 DPI, and a 2880 × 1800 monitor at 144 DPI has its
    // device left at 1920 and top at 0. Their rows meet, so it goes to the right side. Its logical
    // left is 1920 + 1 + 0 = 1921, its top is 0, and its size is 1920 × 1200.
    const bool rowsMeet = d.Top < n.Bottom && n.Top < d.Bottom;
    const bool columnsMeet = d.Left < n.Right && n.Left < d.Right;
    // A monitor whose rows meet the neighbour's lies beside it. When neither rows nor columns meet
    // (a diagonal neighbour), the larger axis gap decides, and a tie goes sideways.
    const bool sideways = rowsMeet || (!columnsMeet && GapX(d, n) >= GapY(d, n));
    // Along the shared edge: the offset from the neighbour's corner.
    const int left = neighbour.Logical.Left + ZvUnscaleAt(d.Left - n.Left, dpi);
    const int top = neighbour.Logical.Top + ZvUnscaleAt(d.Top - n.Top, dpi);
    // One seam pixel between them: each monitor's right and bottom edges are its own.
    if (sideways && d.Left >= n.Right)
        return TRect::FromSize(neighbour.Logical.Right + 1 + ZvUnscaleAt(d.Left - n.Right, dpi), top, size.Width,
                               size.Height);
    // Mirrors the right-hand case. The logical right edge sits one seam pixel left of the
    // neighbour, less any device gap unscaled in the neighbour's DPI.
    if (sideways && d.Right <= n.Left) {
        const int right = neighbour.Logical.Left - 1 - ZvUnscaleAt(n.Left - d.Right, dpi);
        return TRect::FromSize(right - size.Width, top, size.Width, size.Height);
    }
    if (!sideways && d.Top >= n.Bottom)
        return TRect::FromSize(left, neighbour.Logical.Bottom + 1 + ZvUnscaleAt(d.Top - n.Bottom, dpi), size.Width,
                               size.Height);
    if (!sideways && d.Bottom <= n.Top) {
        const int bottom = neighbour.Logical.Top - 1 - ZvUnscaleAt(n.Top - d.Bottom, dpi);
        return TRect::FromSize(left, bottom - size.Height, size.Width, size.Height);
    }
    // Overlapping monitors (a mirrored one) keep their offset.
    return TRect::FromSize(left, top, size.Width, size.Height);
}

} // namespace

int ZvScaleAt(int logical, int dpi)
{
    // A zero or negative DPI is read as 96, which keeps the division defined.
    if (dpi <= 0)
        dpi = LogicalDpi;
    const long long product = static_cast<long long>(logical) * dpi;
    // Rounds the magnitude and then restores the sign, so halves go away from zero. 10 at 144 DPI
    // gives (1440 + 48) / 96 = 15; -1 gives -((144 + 48) / 96) = -2.
    const long long magnitude = (product < 0 ? -product : product) + LogicalDpi / 2;
    const long long rounded = magnitude / LogicalDpi;
    return static_cast<int>(product < 0 ? -rounded : rounded);
}

int ZvUnscaleAt(int device, int dpi)
{
    if (dpi <= 0)
        dpi = LogicalDpi;
    const long long scaled = static_cast<long long>(device) * LogicalDpi;
    // Division truncates towards zero, and the step below turns that into floor for negatives. -1
    // at 144 DPI gives -96 / 144 = 0 with a remainder, so the result is -1.
    long long result = scaled / dpi;
    if (scaled % dpi != 0 && scaled < 0)
        --result;
    return static_cast<int>(result);
}

TMonitorLayout::TMonitorLayout(std::vector<TMonitorFacts> monitors)
{
    if (monitors.empty())
        monitors.push_back({{0, 0, 1024, 768}, {0, 0, 1024, 768}, LogicalDpi, true});
    // The DPIs are corrected in the facts themselves, so the values stored in each placed monitor
    // and returned by DpiOf and DpiAt are positive.
    for (TMonitorFacts& monitor : monitors)
        if (monitor.Dpi <= 0)
            monitor.Dpi = LogicalDpi;
    auto primary = std::find_if(monitors.begin(), monitors.end(), [](const auto& m) { return m.Primary; });
    if (primary == monitors.end())
        primary = std::find_if(monitors.begin(), monitors.end(),
                               [](const auto& m) { return m.Device.Left == 0 && m.Device.Top == 0; });
    // With no monitor marked primary and none at the device origin, index 0 is used.
    FPrimary = primary == monitors.end() ? 0 : static_cast<std::size_t>(primary - monitors.begin());

    FMonitors.resize(monitors.size());
    std::vector<bool> placed(monitors.size(), false);
    const TMonitorFacts& first = monitors[FPrimary];
    FMonitors[FPrimary].Facts = first;
    // The primary's logical origin is its device origin divided by its own DPI, so a primary at
    // device (0, 0) sits at logical (0, 0).
    FMonitors[FPrimary].Logical =
        TRect::FromSize(ZvUnscaleAt(first.Device.Left, first.Dpi), ZvUnscaleAt(first.Device.Top, first.Dpi),
                        LogicalSize(first).Width, LogicalSize(first).Height);
    placed[FPrimary] = true;
    // Each round places the unplaced monitor nearest to a placed one.
    for (std::size_t round = 1; round < monitors.size(); ++round) {
        std::size_t best = 0, against = 0;
        long long bestGap = std::numeric_limits<long long>::max();
        for (std::size_t m = 0; m < monitors.size(); ++m) {
            if (placed[m])
                continue;
            for (std::size_t n = 0; n < monitors.size(); ++n) {
                if (!placed[n])
                    continue;
                // The gap to a placed monitor is the larger of the two axis gaps, 0 when they
                // touch or overlap. The strict < keeps the first candidate on ties: lowest
                // unplaced index, then lowest placed index. Every round has both placed and
                // unplaced monitors, so best is always set.
                const long long gap = std::max(GapX(monitors[m].Device, monitors[n].Device),
                                               GapY(monitors[m].Device, monitors[n].Device));
                if (gap < bestGap) {
                    bestGap = gap;
                    best = m;
                    against = n;
                }
            }
        }
        FMonitors[best].Facts = monitors[best];
        // Each logical position derives from a monitor placed in an earlier round, so the order of
        // rounds shapes the whole layout.
        FMonitors[best].Logical = PlaceAgainst(monitors[best], FMonitors[against]);
        placed[best] = true;
    }
    // Work areas are scaled on their own monitor.
    for (TPlaced& monitor : FMonitors) {
        const TRect& d = monitor.Facts.Device;
        const TRect& w = monitor.Facts.DeviceWork;
        const int dpi = monitor.Facts.Dpi;
        // Work-area edges are offsets from the monitor's device origin, unscaled in its own DPI.
        // This is the same arithmetic ToLogical uses for a rectangle on that monitor.
        monitor.LogicalWork = {monitor.Logical.Left + ZvUnscaleAt(w.Left - d.Left, dpi),
                               monitor.Logical.Top + ZvUnscaleAt(w.Top - d.Top, dpi),
                               monitor.Logical.Left + ZvUnscaleAt(w.Right - d.Left, dpi),
                               monitor.Logical.Top + ZvUnscaleAt(w.Bottom - d.Top, dpi)};
    }
}

namespace {

// The monitor a rectangle lands on: the largest overlap, else the nearest;
// ties go to the primary, then to the table's order.
template <class TRectOf>
std::size_t Landing(const std::vector<TMonitorLayout::TPlaced>& monitors, std::size_t primary, const TRect& r,
                    TRectOf rectOf)
{
    // Starts from the primary's scores. Because the comparisons below are strict, a monitor that
    // only equals them, the primary itself included, never replaces it.
    std::size_t best = primary;
    long long bestOverlap = Overlap(r, rectOf(monitors[primary]));
    long long bestDistance = Distance2(r, rectOf(monitors[primary]));
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const long long overlap = Overlap(r, rectOf(monitors[i]));
        const long long distance = Distance2(r, rectOf(monitors[i]));
        // Distance ranks only while both overlaps are zero. Once any monitor overlaps, only a
        // larger overlap wins.
        if (overlap > bestOverlap || (overlap == 0 && bestOverlap == 0 && distance < bestDistance)) {
            best = i;
            bestOverlap = overlap;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

std::size_t TMonitorLayout::IndexOfDevice(const TRect& device) const
{
    return Landing(FMonitors, FPrimary, device, [](const TPlaced& m) { return m.Facts.Device; });
}

std::size_t TMonitorLayout::IndexOfLogical(const TRect& logical) const
{
    return Landing(FMonitors, FPrimary, logical, [](const TPlaced& m) { return m.Logical; });
}

std::size_t TMonitorLayout::IndexOfDevicePoint(TPoint device) const
{
    return IndexOfDevice(PointRect(device));
}

std::size_t TMonitorLayout::IndexOfLogicalPoint(TPoint logical) const
{
    // Right and bottom edges included; the primary first.
    const auto holds = [logical](const TPlaced& m) {
        // Inclusive edges do not make placed neighbours share a point, because placement leaves a
        // seam pixel (Right 1920 on one, Left 1921 on the next). Overlapping monitors can both
        // hold a point; then the primary, then table order, decides.
        return logical.X >= m.Logical.Left && logical.X <= m.Logical.Right && logical.Y >= m.Logical.Top &&
               logical.Y <= m.Logical.Bottom;
    };
    if (holds(FMonitors[FPrimary]))
        return FPrimary;
    for (std::size_t i = 0; i < FMonitors.size(); ++i)
        if (holds(FMonitors[i]))
            return i;
    // A point on no monitor goes by the nearest one, through the rectangle rules.
    return IndexOfLogical(PointRect(logical));
}

TPoint TMonitorLayout::ToLogical(TPoint device) const
{
    // Example: device x 1922 on a 144-DPI monitor whose device left is 1920 and logical left 1921.
    // The offset of 2 unscales to 1, giving logical 1922.
    const TPlaced& m = FMonitors[IndexOfDevicePoint(device)];
    return {m.Logical.Left + ZvUnscaleAt(device.X - m.Facts.Device.Left, m.Facts.Dpi),
            m.Logical.Top + ZvUnscaleAt(device.Y - m.Facts.Device.Top, m.Facts.Dpi)};
}

TPoint TMonitorLayout::ToDevice(TPoint logical) const
{
    const TPlaced& m = FMonitors[IndexOfLogicalPoint(logical)];
    return {m.Facts.Device.Left + ZvScaleAt(logical.X - m.Logical.Left, m.Facts.Dpi),
            m.Facts.Device.Top + ZvScaleAt(logical.Y - m.Logical.Top, m.Facts.Dpi)};
}

// All four edges go by the one monitor the rectangle overlaps most, so a rectangle spanning two
// monitors is scaled wholly by one DPI.
TRect TMonitorLayout::ToLogical(const TRect& device) const
{
    const TPlaced& m = FMonitors[IndexOfDevice(device)];
    const int dpi = m.Facts.Dpi;
    const TRect& d = m.Facts.Device;
    return {m.Logical.Left + ZvUnscaleAt(device.Left - d.Left, dpi),
            m.Logical.Top + ZvUnscaleAt(device.Top - d.Top, dpi),
            m.Logical.Left + ZvUnscaleAt(device.Right - d.Left, dpi),
            m.Logical.Top + ZvUnscaleAt(device.Bottom - d.Top, dpi)};
}

TRect TMonitorLayout::ToDevice(const TRect& logical) const
{
    const TPlaced& m = FMonitors[IndexOfLogical(logical)];
    const int dpi = m.Facts.Dpi;
    const TRect& d = m.Facts.Device;
    // Corner by corner, as the windows of one monitor always were.
    return {d.Left + ZvScaleAt(logical.Left - m.Logical.Left, dpi), d.Top + ZvScaleAt(logical.Top - m.Logical.Top, dpi),
            d.Left + ZvScaleAt(logical.Right - m.Logical.Left, dpi),
            d.Top + ZvScaleAt(logical.Bottom - m.Logical.Top, dpi)};
}

int TMonitorLayout::DpiOf(const TRect& logical) const
{
    return FMonitors[IndexOfLogical(logical)].Facts.Dpi;
}

int TMonitorLayout::DpiAt(TPoint logical) const
{
    return FMonitors[IndexOfLogicalPoint(logical)].Facts.Dpi;
}

TRect TMonitorLayout::PlaceAt(TPoint logicalTopLeft, TSize logicalSize) const
{
    const TPoint topLeft = ToDevice(logicalTopLeft);
    // Uses the same point lookup as ToDevice, so the size is scaled on the monitor the top-left
    // was mapped on.
    const int dpi = DpiAt(logicalTopLeft);
    return TRect::FromSize(topLeft.X, topLeft.Y, ZvScaleAt(logicalSize.Width, dpi), ZvScaleAt(logicalSize.Height, dpi));
}

TSize TMonitorLayout::PrimarySizeToDevice(TSize logical) const
{
    // Only the primary's DPI applies and no origin is added, so these are plain scalings.
    return {ZvScaleAt(logical.Width, Primary().Facts.Dpi), ZvScaleAt(logical.Height, Primary().Facts.Dpi)};
}

TSize TMonitorLayout::PrimarySizeToLogical(TSize device) const
{
    return {ZvUnscaleAt(device.Width, Primary().Facts.Dpi), ZvUnscaleAt(device.Height, Primary().Facts.Dpi)};
}

TPoint TMonitorLayout::PrimaryPointToDevice(TPoint logical) const
{
    return {ZvScaleAt(logical.X, Primary().Facts.Dpi), ZvScaleAt(logical.Y, Primary().Facts.Dpi)};
}

TPoint TMonitorLayout::PrimaryPointToLogical(TPoint device) const
{
    return {ZvUnscaleAt(device.X, Primary().Facts.Dpi), ZvUnscaleAt(device.Y, Primary().Facts.Dpi)};
}
