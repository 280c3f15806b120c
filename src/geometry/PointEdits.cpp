/*
 * Tells which edits the points of an outline allow and carries them out in place on one flat point
 * list, where flags mark selection, smoothness and contour bounds. Each Make function asks its Can
 * function first and refuses before it writes anything. The deletions can shorten the list, so
 * indexes held from before may no longer fit; the other edits keep its length.
 */
#include "geometry/PointEdits.h"

#include "geometry/ContourNavigation.h"
#include "geometry/ContourWalk.h"
#include "geometry/CurveMath.h"
#include "geometry/OutlineFilters.h"
#include "geometry/PointDeletion.h"

#include <algorithm>
#include <cmath>

namespace {

using Outline = std::vector<CGlyphPoint>;

bool ValidIndex(const Outline& outline, int i)
{
    return i >= 0 && i < int(outline.size());
}

bool IsControlPoint(const Outline& outline, int i)
{
    return ValidIndex(outline, i) && !outline[size_t(i)].IsOnCurve();
}

// An on-curve point between two control points of its contour.
bool IsCurveJoint(const Outline& outline, int i)
{
    if (!ValidIndex(outline, i) || !outline[size_t(i)].IsOnCurve())
        return false;
    return IsControlPoint(outline, PrevContourPoint(outline, i)) && IsControlPoint(outline, NextContourPoint(outline, i));
}

} // namespace

bool HasSelectedPoint(const Outline& outline)
{
    return std::any_of(outline.begin(), outline.end(),
                       [](const CGlyphPoint& p) { return p.HasFlag(PointFlag::Selected); });
}

bool HasSelectedWholeContour(const Outline& outline)
{
    for (const ContourRange& contour : FindContours(outline)) {
        bool all = true;
        for (size_t i = contour.first; i <= contour.last && all; ++i)
            all = outline[i].HasFlag(PointFlag::Selected);
        if (all)
            return true;
    }
    return false;
}

bool EndsWithFinishedContour(const Outline& outline)
{
    return outline.empty() || outline.back().HasFlag(PointFlag::ContourEnd);
}

void DeleteSelectedPoints(Outline& outline)
{
    // The search starts again from the front after each deletion, since one may take neighbouring
    // points along, rotate the contour or drop it whole.
    for (;;) {
        const auto it = std::find_if(outline.begin(), outline.end(),
                                     [](const CGlyphPoint& p) { return p.HasFlag(PointFlag::Selected); });
        if (it == outline.end())
            return;
        // Cleared before the call because a control point may only be moved onto its anchor and
        // stay; still selected, it would be found again without end.
        it->flags &= ~PointFlag::Selected;
        DeleteSelectedPoint(outline, int(it - outline.begin()));
    }
}

void DeleteSelectedContours(Outline& outline)
{
    for (int i = int(outline.size()) - 1; i >= 0; --i) {
        if (i >= int(outline.size()) || !outline[size_t(i)].HasFlag(PointFlag::Selected))
            continue;
        // FindContourStart answers 0 when no start flag precedes the point.
        const int first = FindContourStart(outline, i);
        const int last = FindContourLast(outline, i);
        outline.erase(outline.begin() + first, outline.begin() + last + 1);
        // What now lies at first followed the erased contour and has been scanned already; the
        // decrement goes on with the point before it.
        i = first;
    }
}

bool CanMakeCornerPoint(const Outline& outline, int i)
{
    return IsCurveJoint(outline, i) && outline[size_t(i)].HasFlag(PointFlag::Smooth);
}

bool CanMakeSmoothPoint(const Outline& outline, int i)
{
    return IsCurveJoint(outline, i) && !outline[size_t(i)].HasFlag(PointFlag::Smooth);
}

bool MakeSmoothPoint(Outline& outline, int i)
{
    if (!CanMakeSmoothPoint(outline, i))
        return false;
    const size_t a = size_t(PrevContourPoint(outline, i));
    const size_t b = size_t(NextContourPoint(outline, i));
    const CGlyphPoint& p = outline[size_t(i)];
    const double px = p.x, py = p.y;
    double j = std::hypot(outline[a].x - px, outline[a].y - py);
    double k = std::hypot(outline[b].x - px, outline[b].y - py);
    // These values stand when both handles coincide and so give no direction: the previous handle
    // goes left of the point, the next one right.
    double ax = px - j, ay = py, bx = px + k, by = py;
    if (outline[a].x != outline[b].x || outline[a].y != outline[b].y) {
        // The angle runs from the previous to the next handle, so one is set back along it and the
        // other forward. For a point at (100, 100) with handles (70, 140) and (109, 140) the angle
        // is 0 and the lengths are 50 and 41, which gives (50, 100) and (141, 100).
        const double theta = std::atan2(double(outline[b].y) - outline[a].y, double(outline[b].x) - outline[a].x);
        if (j < 1e-11)
            j = k;
        if (k < 1e-11)
            k = j;
        ax = px - j * std::cos(theta);
        ay = py - j * std::sin(theta);
        bx = px + k * std::cos(theta);
        by = py + k * std::sin(theta);
    }
    const int coords[4] = {RoundToFontUnit(ax), RoundToFontUnit(ay), RoundToFontUnit(bx), RoundToFontUnit(by)};
    // All four are checked before the first is stored, so a refusal leaves both handles where they
    // were.
    for (int v : coords)
        if (v < kFilterRangeMin || v > kFilterRangeMax)
            return false;
    outline[a].x = int16_t(coords[0]);
    outline[a].y = int16_t(coords[1]);
    outline[b].x = int16_t(coords[2]);
    outline[b].y = int16_t(coords[3]);
    outline[size_t(i)].flags |= PointFlag::Smooth;
    return true;
}

bool CanMakeContourStart(const Outline& outline, int i)
{
    if (!ValidIndex(outline, i))
        return false;
    const CGlyphPoint& p = outline[size_t(i)];
    if (!p.IsOnCurve() || p.HasFlag(PointFlag::ContourStart))
        return false;
    for (size_t j = size_t(i); j < outline.size(); ++j) {
        if (j != size_t(i) && outline[j].HasFlag(PointFlag::ContourStart))
            return false;
        if (outline[j].HasFlag(PointFlag::ContourEnd))
            return true;
    }
    return false;
}

bool MakeContourStart(Outline& outline, int i)
{
    if (!CanMakeContourStart(outline, i))
        return false;
    const int first = FindContourStart(outline, i);
    const int last = FindContourEnd(outline, i);
    // For a contour at 4 to 7 and i = 6 the run holds points 6, 7, 4, 5. It goes back over the
    // same four places, so no other contour moves.
    Outline run(outline.begin() + i, outline.begin() + last + 1);
    run.insert(run.end(), outline.begin() + first, outline.begin() + i);
    for (CGlyphPoint& p : run)
        p.flags &= PointFlag::ClearContourBits;
    run.front().flags |= PointFlag::ContourStart;
    run.back().flags |= PointFlag::ContourEnd;
    std::copy(run.begin(), run.end(), outline.begin() + first);
    return true;
}
