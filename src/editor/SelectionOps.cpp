/*
 * Changes the Selected flags for the mouse's picking and rubber-band actions, and converts between
 * view pixels and font units. Contour operations get their index range from ContourOf, whose empty
 * span for a bad index makes the loops over it do nothing. The operations on a bare outline change
 * flags alone; SelectByRect, which has the whole glyph, also refreshes the selection rectangle and
 * the transformation centre after a hit.
 */
#include "editor/SelectionOps.h"

#include "editor/Selection.h"
#include "editor/SelectionBoxPlan.h"
#include "geometry/ContourNavigation.h"

#include <cmath>
#include <cstdlib>

namespace {

// Floor division for a positive divisor.
int floorDiv(long long a, long long b)
{
    // C++ division truncates toward zero, so a negative quotient with a remainder is one too high:
    // -3 / 2 gives -1 and is lowered to -2.
    long long q = a / b;
    if ((a % b != 0) && (a < 0))
        --q;
    return int(q);
}

void setSelected(CGlyphPoint& p, bool on)
{
    if (on)
        p.flags |= PointFlag::Selected;
    else
        p.flags &= ~PointFlag::Selected;
}

void markSegment(std::vector<CGlyphPoint>& outline, int index, bool on)
{
    // Lets callers pass the -1 of a failed point lookup.
    if (index < 0 || index >= int(outline.size()))
        return;
    setSelected(outline[size_t(index)], on);
    // Back to the nearest on-curve point, then forward to the next one; a
    // broken contour of control points only stops after one lap.
    int i = index;
    // An on-curve index skips this walk, so its segment is the one that follows it. With on-curve
    // points 0 and 3 and control points 1 and 2 between them, index 1 marks 0 to 3, and so does
    // index 0.
    for (size_t guard = 0; !outline[size_t(i)].IsOnCurve() && guard < outline.size(); ++guard) {
        i = PrevContourPoint(outline, i);
        if (i < 0)
            break;
        setSelected(outline[size_t(i)], on);
    }
    i = index;
    for (size_t guard = 0; guard < outline.size(); ++guard) {
        i = NextContourPoint(outline, i);
        // Back at the start without meeting another on-curve point: the whole contour has been
        // marked.
        if (i < 0 || i == index)
            break;
        setSelected(outline[size_t(i)], on);
        if (outline[size_t(i)].IsOnCurve())
            break;
    }
}

bool inHalfOpen(const GlyphRect& r, const CGlyphPoint& p)
{
    // A band without width or height contains no point, since a coordinate cannot be both at least
    // and below the same value.
    return p.x >= r.left && p.x < r.right && p.y >= r.bottom && p.y < r.top;
}

void finishSelection(CCharData& glyph)
{
    if (CalcSelectionRect(glyph))
        ResetTransformCenter(glyph);
}

} // namespace

void SnapPointToGrid(int g, QPoint& point)
{
    if (g <= 1)
        return;
    // Computes floor((2x + g) / 2g) * g; doubling keeps half a grid step whole for odd grids. With
    // g 10, 14 gives 10, 15 gives 20 and -15 gives -10.
    point.setX(floorDiv(2LL * point.x() + g, 2LL * g) * g);
    point.setY(floorDiv(2LL * point.y() + g, 2LL * g) * g);
}

int LogicalToFontUnit(int logical, double zoom)
{
    // Written as a negation so that a NaN zoom is refused along with zero and negative ones.
    if (!(zoom > 0))
        return 0;
    const double v = std::round(logical / zoom);
    // Converting a double beyond int's range is undefined, so large results are held at one
    // thousand million either way.
    return std::abs(v) < 1e9 ? int(v) : (v < 0 ? -1000000000 : 1000000000);
}

PointBox PixelBox(const ViewScale& view, int pixels)
{
    return {int(std::lround(view.ScaledX(pixels))), int(std::lround(view.ScaledY(pixels)))};
}

int PointAt(const std::vector<CGlyphPoint>& outline, QPoint cursor, int pixels, const ViewScale& view)
{
    return HitTestPoint(outline, view.zoom, cursor, PixelBox(view, pixels));
}

int FindPressedPoint(const std::vector<CGlyphPoint>& outline, QPoint cursor, const ViewScale& view)
{
    // Two passes let a point within 3 pixels win over one that is merely within 4, whatever their
    // indices.
    const int near = PointAt(outline, cursor, 3, view);
    return near >= 0 ? near : PointAt(outline, cursor, 4, view);
}

ContourSpan ContourOf(const std::vector<CGlyphPoint>& outline, int index)
{
    if (index < 0 || index >= int(outline.size()))
        return {};
    return {FindContourStart(outline, index), FindContourLast(outline, index)};
}

void SelectContourAt(std::vector<CGlyphPoint>& outline, int index, bool insideToo)
{
    // A bad index gives the span 0..-1, so the loop does not run and the test below returns.
    const ContourSpan a = ContourOf(outline, index);
    for (int i = a.first; i <= a.last; ++i)
        setSelected(outline[size_t(i)], true);
    if (!insideToo || a.last < 0)
        return;
    for (int start = 0; start < int(outline.size());) {
        const ContourSpan b = ContourOf(outline, start);
        // A span that does not reach start would keep the walk from advancing.
        if (b.last < start)
            break;
        // The clicked contour is skipped by its start index; it is selected already.
        if (b.first != a.first && IsContourInsideContour(outline, size_t(a.first), size_t(a.last), size_t(b.first),
                                                         size_t(b.last)))
            for (int i = b.first; i <= b.last; ++i)
                setSelected(outline[size_t(i)], true);
        start = b.last + 1;
    }
}

void SelectSegmentAt(std::vector<CGlyphPoint>& outline, int index)
{
    markSegment(outline, index, true);
}

void DeselectSegmentAt(std::vector<CGlyphPoint>& outline, int index)
{
    markSegment(outline, index, false);
}

bool SelectByRect(CCharData& glyph, const GlyphRect& rect, BandRule rule)
{
    const GlyphRect r = NormalizedSelection(rect);
    std::vector<CGlyphPoint>& outline = glyph.m_Outline;
    // Flags are added and none cleared, so an earlier selection survives and takes part in the
    // bounds computed at the end.
    bool any = false;
    if (rule == BandRule::Points) {
        for (CGlyphPoint& p : outline)
            if (inHalfOpen(r, p))
                setSelected(p, true), any = true;
    } else {
        for (int start = 0; start < int(outline.size());) {
            const ContourSpan c = ContourOf(outline, start);
            if (c.last < start)
                break;
            int inside = 0;
            for (int i = c.first; i <= c.last; ++i)
                inside += inHalfOpen(r, outline[size_t(i)]) ? 1 : 0;
            // Judged by points alone: a contour whose edges cross the band with no point inside it
            // is not taken as touching.
            const bool take = rule == BandRule::ContoursTouching ? inside > 0 : inside == c.last - c.first + 1;
            if (take) {
                for (int i = c.first; i <= c.last; ++i)
                    setSelected(outline[size_t(i)], true);
                any = true;
            }
            start = c.last + 1;
        }
    }
    if (any)
        finishSelection(glyph);
    return any;
}

bool SelectPointsInRect(CCharData& glyph)
{
    // The stored rectangle serves as the band and, on a hit, is replaced by the bounds of the
    // selected points; without a hit it keeps the band.
    return SelectByRect(glyph, glyph.m_Edit->m_rcSelection, BandRule::Points);
}

bool SelectContoursTouchingRect(CCharData& glyph)
{
    return SelectByRect(glyph, glyph.m_Edit->m_rcSelection, BandRule::ContoursTouching);
}

bool SelectContoursInsideRect(CCharData& glyph)
{
    return SelectByRect(glyph, glyph.m_Edit->m_rcSelection, BandRule::ContoursInside);
}

void ExtendSelectionAlongContour(std::vector<CGlyphPoint>& outline, int index, bool otherWay)
{
    const ContourSpan c = ContourOf(outline, index);
    if (c.last < 0)
        return;
    const int n = c.last - c.first + 1;
    const auto at = [&](int step) -> CGlyphPoint& {
        // Wraps a step in either direction into the contour. The second + n is needed because %
        // keeps the sign: with n 8, offset 1 and step -3, -2 becomes 6.
        return outline[size_t(c.first + ((index - c.first + step) % n + n) % n)];
    };
    // The run lengths, the clicked point included, up to the selected point.
    int back = 0, forward = 0;
    // With 8 points, 2 clicked and 5 selected, back reaches 4 (1, 0, 7, 6) and forward 2 (3, 4).
    // Forward is shorter, so 2, 3 and 4 become selected; otherWay takes 2, 1, 0, 7 and 6.
    while (back + 1 < n && !at(-(back + 1)).HasFlag(PointFlag::Selected))
        ++back;
    while (forward + 1 < n && !at(forward + 1).HasFlag(PointFlag::Selected))
        ++forward;
    // A walk that went all the way round met no selected point, so there is nothing to extend to.
    if (back + 1 >= n || forward + 1 >= n) {
        setSelected(at(0), true);
        return;
    }
    bool goForward = forward <= back;
    if (otherWay)
        goForward = !goForward;
    for (int k = 0; k <= (goForward ? forward : back); ++k)
        setSelected(at(goForward ? k : -k), true);
}

void ClearSelectedFlags(std::vector<CGlyphPoint>& outline)
{
    for (CGlyphPoint& p : outline)
        setSelected(p, false);
}

int CountSelected(const std::vector<CGlyphPoint>& outline)
{
    int n = 0;
    for (const CGlyphPoint& p : outline)
        n += p.HasFlag(PointFlag::Selected) ? 1 : 0;
    return n;
}

bool ToolReturnsToSelect(bool paletteToolContinue, bool toolChosenTwice)
{
    // True exactly when the two arguments are equal.
    return paletteToolContinue ? toolChosenTwice : !toolChosenTwice;
}
