#pragma once
// Outlines written out contour by contour in tests: the start and end flags
// are added, points are on-curve unless marked as control points.

#include "model/GlyphPoint.h"

#include <initializer_list>
#include <ostream>
#include <vector>

struct OutlinePt {
    int x;
    int y;
    uint16_t flags = PointFlag::OnCurve;
};

// Flag word of a control point in OutlinePt.
inline constexpr uint16_t kControl = 0;

inline std::vector<CGlyphPoint> MakeOutline(std::initializer_list<std::initializer_list<OutlinePt>> contours)
{
    std::vector<CGlyphPoint> outline;
    for (const auto& contour : contours) {
        const size_t first = outline.size();
        for (const OutlinePt& p : contour)
            outline.emplace_back(p.x, p.y, p.flags);
        if (outline.size() == first)
            continue;
        outline[first].flags |= PointFlag::ContourStart;
        outline.back().flags |= PointFlag::ContourEnd;
    }
    return outline;
}

inline void PrintTo(const CGlyphPoint& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ", 0x" << std::hex << p.flags << std::dec << ")";
}
