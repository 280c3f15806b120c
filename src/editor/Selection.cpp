/*
 * Scans outlines for the Selected flag and derives the glyph's edit state from it, beside a few
 * geometry helpers that keep no state. UpdateSelection ties the first part together: it clears
 * m_bSelection, has CalcSelectionRect store the bounds, then raises the flag again if
 * CanTransformSelection agrees. The centre is computed from the stored rectangle, so
 * ResetTransformCenter has to run after CalcSelectionRect.
 */
#include "editor/Selection.h"

#include "geometry/ContourRegion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

bool CalcSelectionRect(CCharData& glyph)
{
    bool found = false;
    GlyphRect rect;
    for (const CGlyphPoint& p : glyph.m_Outline) {
        if (!p.HasFlag(PointFlag::Selected))
            continue;
        if (!found) {
            // The first selected point seeds all four edges, so no arbitrary start value such as 0
            // can stretch the bounds.
            rect = {p.x, p.y, p.x, p.y};
            found = true;
            continue;
        }
        rect.left = std::min<int32_t>(rect.left, p.x);
        rect.bottom = std::min<int32_t>(rect.bottom, p.y);
        rect.right = std::max<int32_t>(rect.right, p.x);
        rect.top = std::max<int32_t>(rect.top, p.y);
    }
    if (found)
        glyph.m_Edit.Write().m_rcSelection = rect;
    return found;
}

bool CanTransformSelection(const std::vector<CGlyphPoint>& outline)
{
    // Comparing with the first selected point is enough: if two selected points differ, at least
    // one of them differs from it.
    const CGlyphPoint* first = nullptr;
    for (const CGlyphPoint& p : outline) {
        if (!p.HasFlag(PointFlag::Selected))
            continue;
        if (!first)
            first = &p;
        else if (p.x != first->x || p.y != first->y)
            return true;
    }
    return false;
}

void ResetTransformCenter(CCharData& glyph)
{
    const GlyphRect r = glyph.m_Edit->m_rcSelection;
    CharEditState& edit = glyph.m_Edit.Write();
    // Summed in 64 bits so that two large coordinates cannot overflow; -5 and 2 give -3 / 2 = -1.
    edit.m_TransformCenterX = static_cast<int32_t>((static_cast<int64_t>(r.left) + r.right) / 2);
    edit.m_TransformCenterY = static_cast<int32_t>((static_cast<int64_t>(r.bottom) + r.top) / 2);
}

int UpdateSelection(CCharData& glyph, int resetCenter)
{
    // Cleared up front so that the early exit leaves no stale flag. The rectangle may still be
    // refreshed on that path, as with one selected point.
    glyph.m_Edit.Set(&CharEditState::m_bSelection, 0);
    if (!CalcSelectionRect(glyph) || !CanTransformSelection(glyph.m_Outline))
        return 0;
    if (resetCenter)
        ResetTransformCenter(glyph);
    glyph.m_Edit.Write().m_bSelection = 1;
    return 1;
}

// Counts points, not positions: two selected points on the same spot pass here but fail
// CanTransformSelection.
bool HasMultiplePointsSelected(const std::vector<CGlyphPoint>& outline)
{
    int count = 0;
    for (const CGlyphPoint& p : outline)
        if (p.HasFlag(PointFlag::Selected) && ++count == 2)
            return true;
    return false;
}

namespace {

bool validContour(const std::vector<CGlyphPoint>& outline, size_t first, size_t last)
{
    // The index tests come first because the area may be computed only for a range inside the
    // outline; fabs accepts either contour direction.
    return first <= last && last < outline.size()
        && std::fabs(ContourSignedArea(outline, {first, last})) > kNoContourArea;
}

} // namespace

bool IsContourInsideContour(const std::vector<CGlyphPoint>& outline, size_t firstA, size_t lastA, size_t firstB,
                            size_t lastB)
{
    if (!validContour(outline, firstA, lastA) || !validContour(outline, firstB, lastB))
        return false;
    const ContourRegion a = CreateContourRegion(outline, firstA, lastA);
    const ContourRegion b = CreateContourRegion(outline, firstB, lastB);
    // B's boundary (its vertices and the middles of its edges) must stay in
    // A, and no part of A's boundary may reach into B's interior.
    const std::vector<CDBPoint>& edge = b.Polygon();
    for (size_t i = 0; i + 1 < edge.size(); ++i) {
        // An edge can have both ends in A and still cross a notch of A, which its middle can
        // reveal.
        const CDBPoint middle((edge[i].x + edge[i + 1].x) / 2, (edge[i].y + edge[i + 1].y) / 2);
        if (!a.Contains(edge[i].x, edge[i].y) || !a.Contains(middle.x, middle.y))
            return false;
    }
    for (const CDBPoint& p : a.Polygon())
        if (b.Locate(p.x, p.y) == ContourRegion::Place::Inside)
            return false;
    return true;
}

QPoint SnapLineTo45Degrees(int x0, int y0, int x1, int y1)
{
    const int dx = static_cast<int16_t>(x1 - x0);
    const int dy = static_cast<int16_t>(y1 - y0);
    if (dx == 0 || dy == 0)
        return {x1, y1};
    // The angle picks one of eight 45-degree sectors centred on the multiples of 45. From (0, 0),
    // the end (10, 4) lies at about 21.8 degrees and becomes (10, 0); (10, 6) lies at about 31 and
    // becomes (10, 10), the longer side setting both.
    const double d = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 180.0 / std::acos(-1.0);
    if ((d >= -22.5 && d < 22.5) || d >= 157.5 || d < -157.5)
        return {x1, y0};
    if ((d >= 67.5 && d < 112.5) || (d >= -112.5 && d < -67.5))
        return {x0, y1};
    if (d >= 22.5 && d < 67.5) {
        const int m = std::max(dx, dy);
        return {x0 + m, y0 + m};
    }
    if (d >= 112.5 && d < 157.5) {
        const int m = std::max(-dx, dy);
        return {x0 - m, y0 + m};
    }
    if (d >= -157.5 && d < -112.5) {
        const int m = std::max(-dx, -dy);
        return {x0 - m, y0 - m};
    }
    const int m = std::max(dx, -dy);
    return {x0 + m, y0 - m};
}

CDBPoint ProjectPointOntoLine(const CDBPoint& p, const CDBPoint& a, const CDBPoint& b)
{
    if (a == p || b == p)
        return p;
    if (b == a)
        return a;
    const double vx = a.x - p.x;
    const double vy = a.y - p.y;
    // The signed length of b along the direction to a; negative puts the result on the far side of
    // p. With p (0, 0), a (3, 4) and b (10, 0) it is 30 / 5 = 6, giving (3.6, 4.8).
    const double along = ((b.x - p.x) * vx + (b.y - p.y) * vy) / std::hypot(vx, vy);
    const double direction = std::atan2(vy, vx);
    return {p.x + along * std::cos(direction), p.y + along * std::sin(direction)};
}

void TrimZoomHistory(std::vector<double>& history, double zoom)
{
    // Stops at the first entry from the end that the zoom clearly exceeds. With 1, 2, 4 and a zoom
    // of 2.05, 4 and 2 go (2.05 <= 2.1) and 1 stays.
    while (!history.empty() && zoom <= history.back() * 1.05)
        history.pop_back();
}
