/*
 * Turns two opposite corners into a closed rectangle or ellipse contour at the end of the glyph's
 * outline. Both builders sort the corners, pass four probe points on the shape's edge to
 * ShapeRunsCounterClockwise, and write the same points in one of two orders. The direction is
 * settled before the append, so a new shape is not counted among the contours around it. Clearing
 * the segment drag's marks is a separate pass over the outline.
 */
#include "editor/ShapeContours.h"

#include "geometry/ContourRegion.h"
#include "geometry/CurveMath.h"
#include "model/GlyphTool.h"

#include <algorithm>

namespace {

// Handle length of a quarter ellipse as a fraction of its radius.
constexpr double kEllipseHandle = 0.5522847;

struct Corners {
    int x0, y0, x1, y1;
};

// Corners (50, 80) and (10, 20) become 10, 20, 50, 80. The point orders written below rely on x0
// <= x1 and y0 <= y1.
Corners normalised(int x1, int y1, int x2, int y2)
{
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

void append(CCharData& glyph, std::initializer_list<CGlyphPoint> points)
{
    glyph.m_Outline.insert(glyph.m_Outline.end(), points.begin(), points.end());
}

} // namespace

bool ShapeRunsCounterClockwise(const CCharData& glyph, uint8_t variant, const int (&probes)[4][2])
{
    if (glyph.m_Edit->m_bVariantFromMenu)
        return (variant & ShapeVariant::CounterClockwise) != 0;
    int enclosing = 0;
    for (const ContourRange& contour : FindContours(glyph.m_Outline)) {
        const ContourRegion region(glyph.m_Outline, contour);
        // A contour that holds only some of the probes merely overlaps the shape and leaves the
        // count alone.
        const bool all = std::all_of(std::begin(probes), std::end(probes),
                                     [&](const int(&p)[2]) { return region.Contains(p[0], p[1]); });
        enclosing += all ? 1 : 0;
    }
    // Zero is even, so a shape outside all contours runs counter-clockwise; within one contour it
    // runs clockwise, within two counter-clockwise again.
    return enclosing % 2 == 0;
}

void AddRectangleContour(CCharData& glyph, int x1, int y1, int x2, int y2)
{
    const Corners c = normalised(x1, y1, x2, y2);
    const int probes[4][2] = {{c.x0, c.y0}, {c.x1, c.y0}, {c.x1, c.y1}, {c.x0, c.y1}};
    if (ShapeRunsCounterClockwise(glyph, glyph.m_Edit->m_RectVariant, probes)) {
        append(glyph, {{c.x0, c.y0, 0x0101}, {c.x1, c.y0, 0x0001}, {c.x1, c.y1, 0x0001}, {c.x0, c.y1, 0x0201}});
    } else {
        append(glyph, {{c.x0, c.y0, 0x0101}, {c.x0, c.y1, 0x0001}, {c.x1, c.y1, 0x0001}, {c.x1, c.y0, 0x0201}});
    }
}

void AddEllipseContour(CCharData& glyph, int x1, int y1, int x2, int y2)
{
    const Corners c = normalised(x1, y1, x2, y2);
    // Integer division drops the half: corners at 0 and 101 give a centre of 50.
    const int cx = (c.x0 + c.x1) / 2, cy = (c.y0 + c.y1) / 2;
    // Taken from the full width, so the centre's lost half does not shorten the handle: a width of
    // 100 gives about 27.6 before rounding.
    const int kx = RoundToFontUnit((c.x1 - c.x0) * kEllipseHandle * 0.5);
    const int ky = RoundToFontUnit((c.y1 - c.y0) * kEllipseHandle * 0.5);
    const int probes[4][2] = {{c.x0, cy}, {cx, c.y0}, {c.x1, cy}, {cx, c.y1}};
    if (ShapeRunsCounterClockwise(glyph, glyph.m_Edit->m_EllipseVariant, probes)) {
        // Four on-curve extremes with two control points after each. The contour ends on a control
        // point, so its last curve runs back to the first point.
        append(glyph, {{c.x0, cy, 0x2101}, {c.x0, cy - ky, 0}, {cx - kx, c.y0, 0}, {cx, c.y0, 0x2001},
                       {cx + kx, c.y0, 0}, {c.x1, cy - ky, 0}, {c.x1, cy, 0x2001}, {c.x1, cy + ky, 0},
                       {cx + kx, c.y1, 0}, {cx, c.y1, 0x2001}, {cx - kx, c.y1, 0}, {c.x0, cy + ky, 0x0200}});
    } else {
        append(glyph, {{c.x0, cy, 0x2101}, {c.x0, cy + ky, 0}, {cx - kx, c.y1, 0}, {cx, c.y1, 0x2001},
                       {cx + kx, c.y1, 0}, {c.x1, cy + ky, 0}, {c.x1, cy, 0x2001}, {c.x1, cy - ky, 0},
                       {cx + kx, c.y0, 0}, {cx, c.y0, 0x2001}, {cx - kx, c.y0, 0}, {c.x0, cy - ky, 0x0200}});
    }
}

bool ClearCurveConversionMarks(CCharData& glyph)
{
    bool had = false;
    for (CGlyphPoint& point : glyph.m_Outline) {
        // The mark has to be read before the next line clears it.
        had = had || point.HasFlag(PointFlag::HandleLine);
        point.flags &= uint16_t(~PointFlag::HandleLine);
    }
    return had;
}
