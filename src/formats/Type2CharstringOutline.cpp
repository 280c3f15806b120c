/*
 * Finishes decoded outlines: drops a closing point that repeats the start, flags smooth joins and
 * computes a glyph's bounds. The first two find contours by their start and end flags, so these
 * must be set beforehand. Duplicates should go before smooth points are marked, because an
 * on-curve duplicate before the start point keeps it from counting as smooth.
 */
#include "formats/Type2CharstringOutline.h"

#include "model/CurveMath.h"

#include <algorithm>
#include <cmath>

namespace charstring_outline {

namespace {

bool SamePoint(const CGlyphPoint& a, const CGlyphPoint& b) { return a.x == b.x && a.y == b.y; }
bool SamePoint(const CDBGlyphPoint& a, const CDBGlyphPoint& b)
{
    // Less than half a unit apart on both axes counts as the same: 10.0 and 10.4 match, 10.0 and
    // 10.5 do not.
    return std::fabs(a.x - b.x) < 0.5 && std::fabs(a.y - b.y) < 0.5;
}

template <typename Point>
void RemoveClosingDuplicate(std::vector<Point>& outline)
{
    // Backwards, so that a deletion leaves the indexes still to visit alone.
    size_t end = 0;
    bool haveEnd = false;
    for (size_t i = outline.size(); i-- > 0;) {
        const uint16_t flags = outline[i].flags;
        if (flags & PointFlag::ContourEnd) {
            end = i;
            haveEnd = true;
            continue;
        }
        if (!(flags & PointFlag::ContourStart) || !haveEnd)
            continue;
        haveEnd = false;
        // At least four points are required, so three remain after the removal. The erased point
        // carried the end flag, which has to pass to the point before it.
        if (end - i > 2 && SamePoint(outline[end], outline[i])) {
            outline.erase(outline.begin() + static_cast<ptrdiff_t>(end));
            outline[end - 1].flags |= PointFlag::ContourEnd;
        }
    }
}

} // namespace

void RemoveClosingDuplicatePoint(std::vector<CGlyphPoint>& outline) { RemoveClosingDuplicate(outline); }
void RemoveClosingDuplicatePointDB(std::vector<CDBGlyphPoint>& outline) { RemoveClosingDuplicate(outline); }

void MarkSmoothPoints(std::vector<CGlyphPoint>& outline)
{
    size_t contourEnd = 0;
    for (size_t i = 0; i + 1 < outline.size(); ++i) {
        CGlyphPoint& p = outline[i];
        if (p.flags & PointFlag::ContourStart) {
            contourEnd = i;
            while (contourEnd < outline.size() && !(outline[contourEnd].flags & PointFlag::ContourEnd))
                ++contourEnd;
        }
        if (!p.IsOnCurve() || (p.flags & PointFlag::ContourEnd))
            continue;
        // For the first point this wraps, but the value is then replaced or the point skipped
        // below.
        size_t before = i - 1;
        if (p.flags & PointFlag::ContourStart) {
            // A contour without an end flag has no known point before its start.
            if (contourEnd >= outline.size())
                continue;
            before = contourEnd;
        } else if (i == 0) {
            continue;
        }
        const CGlyphPoint& prev = outline[before];
        const CGlyphPoint& next = outline[i + 1];
        // Only a join of two curves can be smooth, and a control point lying on the join gives no
        // direction to compare.
        if (prev.IsOnCurve() || next.IsOnCurve() || SamePoint(prev, p) || SamePoint(next, p))
            continue;
        if (IsPointNearLine(prev.x, prev.y, p.x, p.y, next.x, next.y))
            p.flags |= PointFlag::Smooth;
    }
}

void CalcCharDataBounds(CCharData& record)
{
    record.m_xMin = record.m_xMax = record.m_yMin = record.m_yMax = 0;
    if (record.m_Outline.empty())
        return;
    // Starting from a real point keeps the origin out of the box. Control points count too, so the
    // box can be larger than the drawn curve.
    const CGlyphPoint& first = record.m_Outline.front();
    int16_t xMin = first.x, xMax = first.x, yMin = first.y, yMax = first.y;
    for (const CGlyphPoint& p : record.m_Outline) {
        xMin = std::min(xMin, p.x);
        xMax = std::max(xMax, p.x);
        yMin = std::min(yMin, p.y);
        yMax = std::max(yMax, p.y);
    }
    record.m_xMin = xMin;
    record.m_xMax = xMax;
    record.m_yMin = yMin;
    record.m_yMax = yMax;
}

} // namespace charstring_outline
