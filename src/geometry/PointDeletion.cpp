#include "geometry/PointDeletion.h"

#include "geometry/ContourNavigation.h"

#include <algorithm>

namespace {

bool Coincide(const CGlyphPoint& a, const CGlyphPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

bool IsControl(const std::vector<CGlyphPoint>& outline, int i)
{
    return i >= 0 && !outline[i].IsOnCurve();
}

void MoveOnto(std::vector<CGlyphPoint>& outline, int point, int target)
{
    outline[point].x = outline[target].x;
    outline[point].y = outline[target].y;
}

void AddIfPresent(std::vector<int>& doomed, int i)
{
    if (i >= 0 && std::find(doomed.begin(), doomed.end(), i) == doomed.end())
        doomed.push_back(i);
}

// The points to delete for an on-curve point; may move a handle that stays.
std::vector<int> DecideOnCurve(std::vector<CGlyphPoint>& outline, int p, int start, bool open)
{
    const int next = NextContourPoint(outline, p);
    const int prev = PrevContourPoint(outline, p);
    const int nc = IsControl(outline, next) ? next : -1;
    const int pc = IsControl(outline, prev) ? prev : -1;
    std::vector<int> doomed = {p};

    const bool lastOfOutline = p == static_cast<int>(outline.size()) - 1;
    if (open && (p == start || lastOfOutline)) {
        AddIfPresent(doomed, pc);
        AddIfPresent(doomed, nc);
        // Without a curve before it, the curve that follows the first point goes too.
        if (p == start && pc < 0 && nc >= 0)
            AddIfPresent(doomed, NextContourPoint(outline, nc));
        return doomed;
    }
    if (pc < 0 && nc >= 0) {
        if (Coincide(outline[p], outline[nc]) && prev >= 0)
            MoveOnto(outline, nc, prev);
        return doomed;
    }
    if (nc < 0 && pc >= 0) {
        if (Coincide(outline[p], outline[pc]) && next >= 0)
            MoveOnto(outline, pc, next);
        return doomed;
    }
    if (pc < 0)
        return doomed;

    AddIfPresent(doomed, pc);
    AddIfPresent(doomed, nc);
    const int q1 = PrevContourPoint(outline, pc);
    const int q0 = PrevContourPoint(outline, q1);
    const int r1 = NextContourPoint(outline, nc);
    const int r2 = NextContourPoint(outline, r1);
    if (q1 >= 0 && q0 >= 0 && r1 >= 0 && r2 >= 0 && Coincide(outline[q1], outline[q0])
        && Coincide(outline[r1], outline[r2])) {
        // Both outer handles lie on their end points: the two curves become a line.
        AddIfPresent(doomed, q1);
        AddIfPresent(doomed, r1);
    }
    return doomed;
}

// For control point p of a curve whose other control point is `partner` and
// whose on-curve points are `anchor` (next to p) and `beyond` (next to the
// partner): with the partner on its point the curve becomes a line, otherwise p
// is pulled onto its anchor. Either way the anchor is no longer smooth.
std::vector<int> DropHandle(std::vector<CGlyphPoint>& outline, int p, int partner, int beyond, int anchor)
{
    if (anchor >= 0)
        outline[anchor].flags &= ~PointFlag::Smooth;
    if (beyond >= 0 && Coincide(outline[partner], outline[beyond]))
        return {p, partner};
    if (anchor >= 0)
        MoveOnto(outline, p, anchor);
    return {};
}

// The points to delete for a control point; may move it onto its anchor instead.
std::vector<int> DecideControl(std::vector<CGlyphPoint>& outline, int p)
{
    const int next = NextContourPoint(outline, p);
    const int prev = PrevContourPoint(outline, p);
    if (next != p && IsControl(outline, next))
        return DropHandle(outline, p, next, NextContourPoint(outline, next), prev);
    if (prev != p && IsControl(outline, prev))
        return DropHandle(outline, p, prev, PrevContourPoint(outline, prev), next);
    return {};
}

// Gives the contour that now begins at `start` its start flag; a contour that
// now begins with control points is rotated to begin at its first on-curve point.
void RepairContourStart(std::vector<CGlyphPoint>& outline, int start, bool open)
{
    const int end = open ? static_cast<int>(outline.size()) - 1 : FindContourEnd(outline, start);
    int firstOn = start;
    while (firstOn <= end && !outline[firstOn].IsOnCurve())
        ++firstOn;
    if (open || firstOn == start || firstOn > end) {
        outline[start].flags |= PointFlag::ContourStart;
        return;
    }
    std::rotate(outline.begin() + start, outline.begin() + firstOn, outline.begin() + end + 1);
    for (int i = start; i <= end; ++i)
        outline[i].flags &= PointFlag::ClearContourBits;
    outline[start].flags |= PointFlag::OnCurveContourStart;
    outline[end].flags |= PointFlag::ContourEnd;
}

// Deletes a contour with fewer than three distinct steps round it; with
// exactly three its start cannot be smooth.
void RemoveIfDegenerate(std::vector<CGlyphPoint>& outline, int start)
{
    const int end = FindContourEnd(outline, start);
    if (end < 0)
        return;
    const int steps = ContourStepCount(outline, start, end);
    if (steps < 3)
        outline.erase(outline.begin() + start, outline.begin() + end + 1);
    else if (steps == 3)
        outline[start].flags &= ~PointFlag::Smooth;
}

} // namespace

int ContourStepCount(const std::vector<CGlyphPoint>& outline, int start, int end)
{
    int steps = Coincide(outline[end], outline[start]) ? 0 : 1;
    for (int i = start + 1; i <= end; ++i)
        steps += Coincide(outline[i], outline[i - 1]) ? 0 : 1;
    return steps;
}

void DeleteSelectedPoint(std::vector<CGlyphPoint>& outline, int i)
{
    if (i < 0 || i >= static_cast<int>(outline.size()))
        return;
    const int start = FindContourStart(outline, i);
    const int end = FindContourEnd(outline, i);
    const bool open = end < 0;
    std::vector<int> doomed = outline[i].IsOnCurve() ? DecideOnCurve(outline, i, start, open) : DecideControl(outline, i);
    if (doomed.empty())
        return;

    std::sort(doomed.begin(), doomed.end());
    doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        const int k = *it;
        if (outline[k].HasFlag(PointFlag::ContourEnd) && k - 1 >= start)
            outline[k - 1].flags |= PointFlag::ContourEnd;
        outline.erase(outline.begin() + k);
    }

    const int contourSize = (open ? static_cast<int>(outline.size()) + static_cast<int>(doomed.size()) : end + 1) - start;
    if (static_cast<int>(doomed.size()) >= contourSize)
        return;
    if (std::binary_search(doomed.begin(), doomed.end(), start))
        RepairContourStart(outline, start, open);
    RemoveIfDegenerate(outline, start);
}
