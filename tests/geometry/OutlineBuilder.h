#pragma once
// Outlines written out contour by contour in tests: the start and end flags
// are added, points are on-curve unless marked as control points.

#include "geometry/GlyphPoint.h"

#include <functional>
#include <initializer_list>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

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

// One edit of an outline with the outline it must give; the name labels the case.
struct OutlineEditCase {
    const char* name;
    std::function<void(std::vector<CGlyphPoint>&)> edit;
    std::vector<CGlyphPoint> input;
    std::vector<CGlyphPoint> expected;
};

inline void PrintTo(const OutlineEditCase& c, std::ostream* os)
{
    *os << c.name;
}

// Instantiated with tables of cases; the one test lives in OutlineEdit.cpp.
class OutlineEdit : public ::testing::TestWithParam<OutlineEditCase> {};
