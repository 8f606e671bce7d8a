// TRect and TPoint: rectangles with exclusive right and bottom edges, as the card geometry uses.
#pragma once

#include <QPoint>
#include <QRect>
#include <algorithm>

struct TPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
    QPoint ToQPoint() const { return {x, y}; }
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    static TRect FromBounds(int left, int top, int width, int height) {
        return {left, top, left + width, top + height};
    }
    static TRect FromQRect(const QRect& r) { return FromBounds(r.x(), r.y(), r.width(), r.height()); }

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsZero() const { return Left == 0 && Top == 0 && Right == 0 && Bottom == 0; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    // Swaps left/right and top/bottom where they are the wrong way round.
    TRect Normalized() const {
        return {std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right),
                std::max(Top, Bottom)};
    }
    bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    bool Contains(const TPoint& p) const { return Contains(p.x, p.y); }
    // Any overlap of the two rectangles, as IntersectRect tests it.
    bool Intersects(const TRect& o) const {
        return std::max(Left, o.Left) < std::min(Right, o.Right) &&
               std::max(Top, o.Top) < std::min(Bottom, o.Bottom);
    }
    TRect Inflated(int dx, int dy) const { return {Left - dx, Top - dy, Right + dx, Bottom + dy}; }
    TRect Translated(int dx, int dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
    QRect ToQRect() const { return QRect(Left, Top, Width(), Height()); }
    friend bool operator==(const TRect&, const TRect&) = default;
};
