// The desk's monitors in the ports' logical pixels, for a per-monitor aware
// process on a desk whose monitors have different scales (a 150 % laptop
// beside a 100 % screen). Windows gives such a process device pixels
// everywhere; the ports speak 96-DPI logical pixels. Pure arithmetic over a
// table of monitors, so that any desk can be checked without one.
//
// How the logical desk is laid out:
// - Each monitor keeps its device size divided by its own scale.
// - The primary monitor sits at the logical origin, as it does in device pixels.
// - Every other monitor is placed against the nearest monitor already placed
//   (the primary first), on the side it lies on in device pixels, one seam
//   pixel away: monitors that touch in device pixels are neighbours in
//   logical pixels, with no overlap. Its offset along the shared edge, and
//   any gap, are measured in the placed neighbour's scale.
// - Each monitor owns its logical rectangle with its right and bottom edges:
//   a corner read off a monitor (its work area's bottom-right corner) goes
//   back to that monitor's device corner, and the seam keeps the neighbour's
//   first pixel its own.
// - A logical point belongs to the monitor that holds it (the primary first);
//   one on no monitor goes by the nearest. Its device point is that monitor's
//   device origin plus the offset scaled by that monitor's DPI. A device point
//   goes back by the monitor whose pixels hold it: the round trip is exact.
// - A rectangle (a window, a work area) is scaled on the monitor it overlaps
//   most (as MonitorFromRect decides), or the nearest when it overlaps none:
//   both its corners and its size go by that one monitor's DPI, so a window
//   keeps the size it is given on the monitor it lands on.
// - A window placed against a point (PlaceAt) goes by the monitor holding
//   the point, its size in that monitor's scale.
// On a desk of one monitor all of this is plain scaling by its DPI.
#pragma once

#include <vector>

#include "platform/Geometry.h"

// One monitor as the system reports it, in device pixels.
struct TMonitorFacts {
    TRect Device;
    TRect DeviceWork; // the work area (without the taskbar)
    int Dpi = 96;
    bool Primary = false;
};

class TMonitorLayout {
public:
    // The primary is the monitor marked Primary, else the one at the device
    // origin, else the first. An empty table is read as one 96-DPI monitor
    // of 1024 × 768 at the origin.
    explicit TMonitorLayout(std::vector<TMonitorFacts> monitors);

    struct TPlaced {
        TMonitorFacts Facts;
        TRect Logical;
        TRect LogicalWork;
    };
    const std::vector<TPlaced>& Monitors() const { return FMonitors; }
    const TPlaced& Primary() const { return FMonitors[FPrimary]; }

    TPoint ToLogical(TPoint device) const;
    TPoint ToDevice(TPoint logical) const;
    TRect ToLogical(const TRect& device) const;
    TRect ToDevice(const TRect& logical) const;

    // The DPI of the monitor a logical rectangle or point lands on (see above).
    int DpiOf(const TRect& logical) const;
    int DpiAt(TPoint logical) const;
    // The device rectangle of a window of that logical size whose top-left
    // corner is put at the point.
    TRect PlaceAt(TPoint logicalTopLeft, TSize logicalSize) const;

    // The maximised size and place a window asks for (WM_GETMINMAXINFO)
    // describe the primary monitor, whichever monitor the window is on; the
    // system carries them over to the window's monitor. They are scaled by the
    // primary's DPI.
    TSize PrimarySizeToDevice(TSize logical) const;
    TSize PrimarySizeToLogical(TSize device) const;
    TPoint PrimaryPointToDevice(TPoint logical) const;
    TPoint PrimaryPointToLogical(TPoint device) const;

private:
    std::size_t IndexOfDevice(const TRect& device) const;
    std::size_t IndexOfLogical(const TRect& logical) const;
    std::size_t IndexOfDevicePoint(TPoint device) const;
    std::size_t IndexOfLogicalPoint(TPoint logical) const;

    std::vector<TPlaced> FMonitors;
    std::size_t FPrimary = 0;
};

// Logical to device pixels, rounded to the nearest (halves away from zero).
int ZvScaleAt(int logical, int dpi);
// Device to logical pixels, rounded down (towards minus infinity).
int ZvUnscaleAt(int device, int dpi);
