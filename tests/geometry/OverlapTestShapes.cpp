#include "OverlapTestShapes.h"

#include "geometry/ContourRegion.h"
#include "geometry/ContourWalk.h"

namespace OverlapShapes {

Outline Rect(int left, int bottom, int right, int top, bool counterClockwise)
{
    if (counterClockwise)
        return {{left, bottom, S}, {right, bottom, On}, {right, top, On}, {left, top, E}};
    return {{left, bottom, S}, {left, top, On}, {right, top, On}, {right, bottom, E}};
}

Outline Circle(int cx, int cy, int r)
{
    const int k = r * 552 / 1000;
    return {
        {cx + r, cy, S},     {cx + r, cy + k, Off}, {cx + k, cy + r, Off}, {cx, cy + r, On},
        {cx - k, cy + r, Off}, {cx - r, cy + k, Off}, {cx - r, cy, On},      {cx - r, cy - k, Off},
        {cx - k, cy - r, Off}, {cx, cy - r, On},      {cx + k, cy - r, Off}, {cx + r, cy - k, OffE},
    };
}

Outline Join(std::initializer_list<Outline> contours)
{
    Outline all;
    for (const Outline& c : contours)
        all.insert(all.end(), c.begin(), c.end());
    return all;
}

Outline TouchingHoles()
{
    return {
        {626, 463, S},   {632, 472, Off}, {635, 484, Off}, {637, 500, On}, {705, 618, E},
        {619, 452, S},   {612, 420, On},  {505, 420, On},  {539, 444, On}, {579, 444, On},
        {601, 444, Off}, {616, 449, Off}, {626, 463, E},
    };
}

Outline Moved(const Outline& outline, int dx, int dy)
{
    Outline moved = outline;
    for (CGlyphPoint& p : moved) {
        p.x = static_cast<int16_t>(p.x + dx);
        p.y = static_cast<int16_t>(p.y + dy);
    }
    return moved;
}

::testing::AssertionResult IsWellFormed(const Outline& outline)
{
    if (!outline.empty() && !outline.back().HasFlag(PointFlag::ContourEnd))
        return ::testing::AssertionFailure() << "the last contour is open";
    for (const ContourRange& c : FindContours(outline)) {
        if (c.size() < 3)
            return ::testing::AssertionFailure() << "contour at " << c.first << " has " << c.size() << " points";
        if (outline[c.first].flags != S && (outline[c.first].flags & S) != S)
            return ::testing::AssertionFailure() << "contour at " << c.first << " does not start on-curve with 0x0100";
        size_t run = 0;
        for (size_t i = c.first; i <= c.last; ++i) {
            if (i != c.first && outline[i].HasFlag(PointFlag::ContourStart))
                return ::testing::AssertionFailure() << "0x0100 inside the contour at " << i;
            if (outline[i].IsOnCurve()) {
                if (run != 0 && run != 2)
                    return ::testing::AssertionFailure() << "lone control point before " << i;
                run = 0;
            } else {
                ++run;
            }
        }
        if (run != 0 && run != 2)
            return ::testing::AssertionFailure() << "lone control point closing the contour at " << c.first;
    }
    return ::testing::AssertionSuccess();
}

double SignedArea(const Outline& outline)
{
    double area = 0;
    for (const ContourRange& c : FindContours(outline))
        area += ContourSignedArea(outline, c);
    return area;
}

size_t ContourCount(const Outline& outline) { return FindContours(outline).size(); }

QPainterPath OutlinePath(const Outline& outline)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    auto at = [&outline](size_t i) { return QPointF(outline[i].x, outline[i].y); };
    for (const ContourRange& c : FindContours(outline)) {
        path.moveTo(at(c.first));
        size_t i = c.first + 1;
        while (i <= c.last) {
            if (outline[i].IsOnCurve()) {
                path.lineTo(at(i++));
                continue;
            }
            const size_t end = i + 2 <= c.last ? i + 2 : c.first;
            path.cubicTo(at(i), at(i + 1), at(end));
            i += 3;
        }
        path.closeSubpath();
    }
    return path;
}

} // namespace OverlapShapes
