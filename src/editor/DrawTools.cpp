/*
 * Does the geometry behind the drawing tools on plain point lists and glyph data. The contour
 * functions rest on one convention: the last contour is open while the outline's last point lacks
 * the ContourEnd flag, and closing it means setting that flag. A pencil trace goes through
 * FitTraceToFontUnits and then AppendPencilStroke, which continues or starts a contour by the same
 * test. The lasso only adds Selected flags, and a cut piece is put back from the glyph's edit
 * state.
 */
#include "editor/DrawTools.h"

#include "geometry/BmpPoint.h"
#include "geometry/ContourNavigation.h"
#include "geometry/ContourRegion.h"
#include "geometry/FreehandStroke.h"
#include "geometry/PointDeletion.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Zero counts as negative, so an equal-sided drag straight along one axis still gets a full second
// side: from (0, 0) to (5, 0) the step is (5, -5).
int sign(int v)
{
    return v > 0 ? 1 : -1;
}

// Negative values are mirrored before rounding, since floor(v + 0.5) alone would take -2.5 to -2
// and not to -3.
int roundHalfAway(double v)
{
    return int(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

// Index after the last contour end: where a contour still being drawn begins.
size_t UnfinishedStart(const std::vector<CGlyphPoint>& outline)
{
    // Gives outline.size() when the last contour is closed, so the unfinished part is then empty,
    // and 0 when no contour has ended yet.
    for (size_t i = outline.size(); i > 0; --i)
        if (outline[i - 1].HasFlag(PointFlag::ContourEnd))
            return i;
    return 0;
}

} // namespace

ShapeDragCorners ShapeDragCornersOf(QPoint press, QPoint mouse, bool equalSides)
{
    // Press (10, 10) and mouse (14, 7) give the mirrored corner (6, 13).
    if (!equalSides)
        return {mouse, 2 * press - mouse};
    const QPoint d = mouse - press;
    const int side = std::max(std::abs(d.x()), std::abs(d.y()));
    const QPoint step(sign(d.x()) * side, sign(d.y()) * side);
    return {press + step, press - step};
}

std::pair<QPoint, QPoint> ShapeCornersOfSize(QPoint click, int width, int height, bool centred)
{
    // Y points up, so the bottom corner lies at a smaller y than the click.
    if (!centred)
        return {click, click + QPoint(width, -height)};
    // A width of 1 halves to 0; raising it to 1 keeps the two corners apart.
    const int hw = std::max(1, width / 2), hh = std::max(1, height / 2);
    return {click + QPoint(-hw, hh), click + QPoint(hw, -hh)};
}

bool IsLastContourOpen(const std::vector<CGlyphPoint>& outline)
{
    return !outline.empty() && !outline.back().HasFlag(PointFlag::ContourEnd);
}

int LastContourSize(const std::vector<CGlyphPoint>& outline)
{
    if (outline.empty())
        return 0;
    return int(outline.size()) - FindContourStart(outline, int(outline.size()) - 1);
}

bool CloseLastContour(std::vector<CGlyphPoint>& outline)
{
    if (LastContourSize(outline) < 3)
        return false;
    if (!IsLastContourOpen(outline))
        return true;
    const size_t n = outline.size();
    // An on-curve point followed by one control point at the end is a curve with a single handle.
    // The added control point completes it and has to go in before the end flag is set, as the
    // flag belongs on the last point.
    if (!outline[n - 1].IsOnCurve() && outline[n - 2].IsOnCurve()) {
        const CGlyphPoint& start = outline[size_t(FindContourStart(outline, int(n) - 1))];
        outline.emplace_back(start.x, start.y, 0);
    }
    outline.back().flags |= PointFlag::ContourEnd;
    return true;
}

bool IsOnOpenPath(const std::vector<CGlyphPoint>& outline, int index)
{
    return IsLastContourOpen(outline) && index >= FindLastContourStart(outline) && index < int(outline.size());
}

void EndCutPath(std::vector<CGlyphPoint>& outline)
{
    if (!IsLastContourOpen(outline))
        return;
    const int start = FindLastContourStart(outline);
    // The open contour is the last one, so erasing from its start to the end of the outline
    // touches no other contour.
    if (ContourStepCount(outline, start, int(outline.size()) - 1) < 3)
        outline.erase(outline.begin() + start, outline.end());
    else
        CloseLastContour(outline);
}

double TraceLength(const std::vector<QPoint>& trace)
{
    double length = 0;
    for (size_t i = 1; i < trace.size(); ++i)
        length += std::hypot(double(trace[i].x() - trace[i - 1].x()), double(trace[i].y() - trace[i - 1].y()));
    return length;
}

std::vector<CGlyphPoint> FitTraceToFontUnits(const std::vector<QPoint>& trace, double zoom)
{
    if (trace.empty() || zoom <= 0)
        return {};
    // The fitting works on 16-bit points from 0 up: the trace is moved by
    // its minimum, which keeps any window-sized trace in range however far
    // from the origin it was drawn.
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    for (const QPoint& p : trace) {
        minX = std::min(minX, p.x()), minY = std::min(minY, p.y());
        maxX = std::max(maxX, p.x()), maxY = std::max(maxY, p.y());
    }
    // The extent is checked before the points are moved, because a wider trace would not fit the
    // 16-bit range; the caller gets an empty result for it, as for an empty trace.
    if (maxX - minX > SHRT_MAX || maxY - minY > SHRT_MAX)
        return {};
    std::vector<CBmpPoint> stroke;
    stroke.reserve(trace.size());
    for (const QPoint& p : trace)
        stroke.emplace_back(p.x() - minX, p.y() - minY, PointFlag::OnCurve);
    std::vector<CBmpPoint> fitted;
    SmoothFreehandStroke(stroke, fitted);
    std::vector<CGlyphPoint> out;
    out.reserve(fitted.size());
    // The minimum is added back before the division, as it is in pixels too: a fitted x of 30 with
    // minX -5 at zoom 2 is 12.5 and becomes 13.
    for (const CBmpPoint& p : fitted)
        out.emplace_back(roundHalfAway((p.x + minX) / zoom), roundHalfAway((p.y + minY) / zoom),
                         p.flags & PointFlag::OnCurve);
    return out;
}

void AppendPencilStroke(std::vector<CGlyphPoint>& outline, std::vector<CGlyphPoint> fitted, bool closing,
                        bool skipFirst)
{
    // The returning point is dropped first, so a closing stroke of one point ends up empty and
    // only marks the outline's last point as the end.
    if (closing && !fitted.empty())
        fitted.pop_back();
    if (fitted.empty()) {
        if (closing && !outline.empty())
            outline.back().flags |= PointFlag::ContourEnd;
        return;
    }
    const bool newContour = !IsLastContourOpen(outline);
    if (newContour) {
        // The first point may carry other flags; only the start flag is set and the end flag
        // cleared.
        fitted.front().flags = uint16_t((fitted.front().flags | PointFlag::ContourStart) & ~PointFlag::ContourEnd);
    } else {
        const size_t n = outline.size();
        // A pending curve with one handle gets its second at the stroke's first point. This must
        // come before skipFirst removes that point, whose coordinates it needs.
        if (n >= 2 && !outline[n - 1].IsOnCurve() && outline[n - 2].IsOnCurve())
            outline.push_back(CGlyphPoint(fitted.front().x, fitted.front().y, 0));
        if (skipFirst)
            fitted.erase(fitted.begin());
    }
    // Reached when skipFirst took the stroke's only point. The outline cannot be empty here,
    // because an open contour is being continued.
    if (fitted.empty()) {
        if (closing)
            outline.back().flags |= PointFlag::ContourEnd;
        return;
    }
    // The end flag is set or cleared explicitly, since it decides whether the next stroke
    // continues this contour or starts a new one.
    if (closing)
        fitted.back().flags |= PointFlag::ContourEnd;
    else
        fitted.back().flags &= uint16_t(~PointFlag::ContourEnd);
    outline.insert(outline.end(), fitted.begin(), fitted.end());
}

bool SelectByPolygon(CCharData& glyph, const std::vector<QPoint>& polygon, BandRule rule)
{
    // Fewer than three corners enclose no area.
    if (polygon.size() < 3)
        return false;
    std::vector<CDBPoint> corners;
    for (const QPoint& p : polygon)
        corners.emplace_back(p.x(), p.y());
    const ContourRegion region(std::move(corners));
    std::vector<CGlyphPoint>& outline = glyph.m_Outline;
    std::vector<bool> inside(outline.size());
    for (size_t i = 0; i < outline.size(); ++i)
        inside[i] = region.Contains(outline[i].x, outline[i].y);
    bool any = false;
    // Flags are only added, so an earlier selection stays, and a point that was already selected
    // still makes the result true.
    const auto select = [&](size_t i) {
        outline[i].flags |= PointFlag::Selected;
        any = true;
    };
    if (rule == BandRule::Points) {
        for (size_t i = 0; i < outline.size(); ++i)
            if (inside[i])
                select(i);
        return any;
    }
    for (int start = 0; start < int(outline.size());) {
        const ContourSpan c = ContourOf(outline, start);
        // A span that ends before its start would not move the loop forward, so the loop stops
        // there.
        if (c.last < start)
            break;
        const auto first = inside.begin() + c.first, end = inside.begin() + c.last + 1;
        // Touching needs one point inside; the other rule looks for a point outside and takes the
        // contour if there is none. With three of four points inside, the first rule takes it and
        // the second does not.
        const bool take = rule == BandRule::ContoursTouching ? std::find(first, end, true) != end
                                                             : std::find(first, end, false) == end;
        if (take)
            for (int i = c.first; i <= c.last; ++i)
                select(size_t(i));
        start = c.last + 1;
    }
    return any;
}

void DropCutPiece(CCharData& glyph, bool moved)
{
    std::vector<CGlyphPoint>& outline = glyph.m_Outline;
    const size_t tailStart = UnfinishedStart(outline);
    // The unfinished contour is copied out before the outline is replaced and goes back last,
    // because the open-contour tests look only at the outline's last point.
    std::vector<CGlyphPoint> tail(outline.begin() + std::ptrdiff_t(tailStart), outline.end());
    std::vector<CGlyphPoint> result;
    if (moved) {
        // For a move, the finished contours in the outline are not used: the piece and the
        // remainder together replace them.
        result = glyph.m_Edit->m_CutPiece;
        result.insert(result.end(), glyph.m_Edit->m_CutRemainder.begin(), glyph.m_Edit->m_CutRemainder.end());
    } else {
        result.assign(outline.begin(), outline.begin() + std::ptrdiff_t(tailStart));
        result.insert(result.end(), glyph.m_Edit->m_CutPiece.begin(), glyph.m_Edit->m_CutPiece.end());
    }
    result.insert(result.end(), tail.begin(), tail.end());
    outline = std::move(result);
    // Emptied only after both lists have been copied into the result.
    glyph.m_Edit.Set(&CharEditState::m_CutPiece, {});
    glyph.m_Edit.Set(&CharEditState::m_CutRemainder, {});
}
