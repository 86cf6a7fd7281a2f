// Points and rectangles in 96-DPI logical pixels (the backends scale them).
#pragma once

struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
    int Width = 0;
    int Height = 0;
    friend bool operator==(const TSize&, const TSize&) = default;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    TPoint TopLeft() const { return {Left, Top}; }
    // Right and Bottom are exclusive. FromSize(0, 0, 10, 5) has Width 10 and contains (9, 4), but
    // not (10, 4).
    bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
    static TRect FromSize(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }
    friend bool operator==(const TRect&, const TRect&) = default;
};
