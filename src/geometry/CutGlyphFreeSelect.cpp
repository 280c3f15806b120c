#include "geometry/CutGlyphFreeSelect.h"

#include "geometry/ContourDirection.h"
#include "geometry/ContourRegion.h"
#include "geometry/LassoCutList.h"
#include "geometry/OverlapRemoval.h"
#include "geometry/SegmentIntersection.h"

#include <algorithm>
#include <cmath>

using namespace LassoCut;

namespace {

ContourRegion lassoRegion(const std::vector<QPoint>& lasso)
{
    std::vector<CDBPoint> polygon;
    polygon.reserve(lasso.size());
    for (const QPoint& p : lasso)
        polygon.emplace_back(p.x(), p.y());
    return ContourRegion(std::move(polygon));
}

CutList lassoList(const std::vector<QPoint>& lasso)
{
    CutList list;
    for (size_t i = 0; i < lasso.size(); ++i) {
        CDBGlyphPointExt point(CDBGlyphPoint(lasso[i].x(), lasso[i].y(), PointFlag::OnCurve));
        point.sourceIndex = static_cast<int32_t>(i);
        list.push_back(point);
    }
    list.front().flags = PointFlag::OnCurveContourStart;
    list.back().flags |= PointFlag::ContourEnd;
    return list;
}

CutList outlineList(const std::vector<CGlyphPoint>& outline)
{
    CutList list;
    for (size_t i = 0; i < outline.size(); ++i) {
        list.emplace_back(outline[i]);
        list.back().sourceIndex = static_cast<int32_t>(i);
    }
    return list;
}

void appendRounded(const CutList& list, std::vector<CGlyphPoint>& out)
{
    for (const CDBGlyphPointExt& p : list)
        out.push_back(ToGlyphPoint(p));
}

// Whether two edges of the lasso cross, as in a figure-eight.
bool crossesItself(const std::vector<QPoint>& lasso)
{
    const size_t n = lasso.size();
    auto at = [&lasso, n](size_t i) { return CDBPoint(lasso[i % n].x(), lasso[i % n].y()); };
    for (size_t i = 0; i < n; ++i) {
        const DBBox edge = DBBox::Around({at(i), at(i + 1)});
        for (size_t j = i + 2; j < n; ++j) {
            if ((j + 1) % n == i || !edge.Meets(DBBox::Around({at(j), at(j + 1)}), 0))
                continue;
            CDBPoint crossing;
            if (IntersectSegmentsExclusive(at(i), at(i + 1), at(j), at(j + 1), crossing))
                return true;
        }
    }
    return false;
}

// Pieces walked along a self-crossing lasso can cross themselves where the
// lasso does, a lobe turning the other way; each contour is made simple by
// itself, so that all of its lobes fill.
void untangleContours(std::vector<CGlyphPoint>& outline)
{
    std::vector<CGlyphPoint> simple;
    for (const ContourRange& c : FindContours(outline)) {
        const std::vector<CGlyphPoint> contour(outline.begin() + static_cast<std::ptrdiff_t>(c.first),
                                               outline.begin() + static_cast<std::ptrdiff_t>(c.last + 1));
        std::vector<CGlyphPoint> cleaned;
        if (RemoveOutlineOverlaps(contour, cleaned) == 0) {
            simple.insert(simple.end(), contour.begin(), contour.end());
            continue;
        }
        // Overlap removal turns every contour to fill; a hole stays a hole.
        if (ContourSignedArea(contour, {0, contour.size() - 1}) < 0)
            ReverseContourDirection(cleaned, false);
        simple.insert(simple.end(), cleaned.begin(), cleaned.end());
    }
    outline = std::move(simple);
}

void tidy(std::vector<CGlyphPoint>& outline)
{
    RemoveDuplicateContourPoints(outline);
    FixContourDirections(outline);
}

} // namespace

bool CCutGlyphFreeSelect::SplitContoursByRegion(const std::vector<CGlyphPoint>& outline,
                                                const std::vector<QPoint>& lasso, std::vector<CGlyphPoint>& toCut,
                                                std::vector<CGlyphPoint>& remainder)
{
    const ContourRegion region = lassoRegion(lasso);
    for (const ContourRange& c : FindContours(outline)) {
        const bool meets = RegionsOverlap(CreateContourRegion(outline, c.first, c.last), region);
        std::vector<CGlyphPoint>& target = meets ? toCut : remainder;
        target.insert(target.end(), outline.begin() + static_cast<std::ptrdiff_t>(c.first),
                      outline.begin() + static_cast<std::ptrdiff_t>(c.last + 1));
    }
    return !toCut.empty();
}

// A contour whose every crossing only touched the lasso is not crossed after
// all; no walk would start on it, so it goes whole to the side it lies on.
CutList CCutGlyphFreeSelect::SettleUncrossedContours(const CutList& crossed, std::vector<CGlyphPoint>& cutPiece,
                                                     std::vector<CGlyphPoint>& remainder)
{
    CutList still;
    for (const ContourRange& c : Contours(crossed)) {
        const auto begin = crossed.begin() + static_cast<std::ptrdiff_t>(c.first);
        const auto end = crossed.begin() + static_cast<std::ptrdiff_t>(c.last + 1);
        if (std::any_of(begin, end, [](const CDBGlyphPointExt& p) { return p.crossing != 0; })) {
            still.insert(still.end(), begin, end);
            continue;
        }
        const auto inside = std::count_if(begin, end, [](const CDBGlyphPointExt& p) { return p.sideClass > 0; });
        const auto outside = std::count_if(begin, end, [](const CDBGlyphPointExt& p) { return p.sideClass < 0; });
        appendRounded(CutList(begin, end), inside > outside ? cutPiece : remainder);
    }
    return still;
}

// A lasso that crosses no contour: drawn inside the filled area it cuts out a
// piece of its own shape and leaves a hole of that shape; drawn in a counter
// or beside the glyph it cuts nothing.
void CCutGlyphFreeSelect::CutWithoutCrossings(const CutList& contours, const std::vector<ContourRegion>& regions,
                                              const CutList& lasso, std::vector<CGlyphPoint>& cutPiece,
                                              std::vector<CGlyphPoint>& remainder)
{
    const OutlinePointTest outline(contours);
    int balance = 0;
    for (const CDBGlyphPointExt& p : lasso)
        balance += outline.Test(p.x, p.y, true);
    if (balance <= 0)
        return;
    std::vector<CGlyphPoint> loop;
    appendRounded(FitLassoRuns(lasso, regions), loop);
    // A loop that crosses itself fills each of its lobes in the piece, and
    // each lobe must become a hole of its own in the remainder.
    untangleContours(loop);
    cutPiece.insert(cutPiece.end(), loop.begin(), loop.end());
    remainder.insert(remainder.end(), loop.begin(), loop.end());
    tidy(cutPiece);
    tidy(remainder);
}

CutResult CCutGlyphFreeSelect::DoCutGlyphFreeSelect(const std::vector<CGlyphPoint>& outline,
                                                    const std::vector<QPoint>& lasso,
                                                    std::vector<CGlyphPoint>& cutPiece,
                                                    std::vector<CGlyphPoint>& remainder)
{
    if (outline.empty() || lasso.size() <= 2)
        return CutResult::Nothing;
    if (crossesItself(lasso))
        return CutAlongLoops(outline, lasso, cutPiece, remainder);
    return CutAlongLoop(outline, lasso, cutPiece, remainder);
}

CutResult CCutGlyphFreeSelect::CutAlongLoop(const std::vector<CGlyphPoint>& outline, const std::vector<QPoint>& lasso,
                                            std::vector<CGlyphPoint>& cutPiece, std::vector<CGlyphPoint>& remainder)
{
    m_lassoCount = static_cast<int32_t>(lasso.size());
    std::vector<CGlyphPoint> toCut;
    if (!SplitContoursByRegion(outline, lasso, toCut, remainder))
        return CutResult::Nothing;
    std::vector<CGlyphPoint> cleaned;
    // Overlap removal gives nothing and reports no change when it gives up
    // on an outline too tangled for it: cutting the tangle as it stands would
    // lose or double some of its area. (Contours that fill nothing also give
    // nothing, but as a change.)
    if (RemoveOutlineOverlaps(toCut, cleaned) == 0 && cleaned.empty())
        return CutResult::Failed;

    // Every contour of the glyph, also those the lasso does not meet: the
    // smoothed lasso must not stray over any of them.
    std::vector<ContourRegion> regions;
    for (const std::vector<CGlyphPoint>* part : {&cleaned, &remainder}) {
        for (const ContourRange& c : FindContours(*part))
            regions.push_back(CreateContourRegion(*part, c.first, c.last));
    }
    CutList lassoPoints = lassoList(lasso);
    CutList found = MergeCoincidentPoints(FindCrossings(outlineList(cleaned), lassoPoints));
    RemoveCollinearCrossings(found, lassoPoints);
    InsertCrossingsIntoLasso(found, lassoPoints);
    const CutList contours = MergeCoincidentPoints(SplitCurvesAtCrossings(found));

    const ContourRegion region = lassoRegion(lasso);
    CutList crossed;
    for (const ContourRange& c : Contours(contours)) {
        const auto begin = contours.begin() + static_cast<std::ptrdiff_t>(c.first);
        const auto end = contours.begin() + static_cast<std::ptrdiff_t>(c.last + 1);
        if (std::any_of(begin, end, [](const CDBGlyphPointExt& p) { return p.crossing != 0; })) {
            crossed.insert(crossed.end(), begin, end);
            continue;
        }
        const CGlyphPoint first = TruncatedPoint(*begin);
        std::vector<CGlyphPoint>& target = region.Contains(first.x, first.y) ? cutPiece : remainder;
        for (auto it = begin; it != end; ++it)
            target.push_back(TruncatedPoint(*it));
    }
    if (crossed.empty()) {
        CutWithoutCrossings(contours, regions, lassoPoints, cutPiece, remainder);
        return CutResult::Cut;
    }

    LinkCrossingsAcrossLists(crossed, lassoPoints);
    ClassifyRuns(crossed, lassoPoints, contours);
    crossed = SettleUncrossedContours(crossed, cutPiece, remainder);
    crossed = MergeCoincidentPoints(crossed);
    lassoPoints = FitLassoRuns(MergeCoincidentPoints(lassoPoints), regions);
    LinkCrossingsAcrossLists(crossed, lassoPoints);
    if (!AssembleCutPieces(crossed, lassoPoints, cutPiece, remainder))
        return CutResult::Failed;
    if (!IsOutlineWellFormed(cutPiece) || !IsOutlineWellFormed(remainder))
        return CutResult::Failed;
    tidy(cutPiece);
    tidy(remainder);
    return CutResult::Cut;
}

// A lasso that crosses itself, like a figure-eight, encloses several loops
// that meet only where it crosses. Each loop cuts in turn what the loops
// before it left, so that every piece of the glyph inside any loop goes to
// the cut piece once and the rest stays.
CutResult CCutGlyphFreeSelect::CutAlongLoops(const std::vector<CGlyphPoint>& outline, const std::vector<QPoint>& lasso,
                                             std::vector<CGlyphPoint>& cutPiece, std::vector<CGlyphPoint>& remainder)
{
    std::vector<CGlyphPoint> polygon;
    for (const QPoint& p : lasso)
        polygon.emplace_back(p.x(), p.y(), PointFlag::OnCurve);
    polygon.front().flags |= PointFlag::ContourStart;
    polygon.back().flags |= PointFlag::ContourEnd;
    std::vector<CGlyphPoint> loops;
    RemoveOutlineOverlaps(polygon, loops);
    if (loops.empty())
        return CutResult::Failed;
    FixContourDirections(loops);

    std::vector<CGlyphPoint> rest = outline;
    CutResult result = CutResult::Nothing;
    for (const ContourRange& c : FindContours(loops)) {
        // A loop turning the other way is a hole in the lasso's area, which
        // the loop around it already took.
        if (ContourSignedArea(loops, c) <= kNoContourArea || c.size() < 3 || rest.empty())
            continue;
        std::vector<QPoint> loop;
        for (size_t i = c.first; i <= c.last; ++i)
            loop.push_back(QPoint(loops[i].x, loops[i].y));
        std::vector<CGlyphPoint> piece, left;
        const CutResult step = CutAlongLoop(rest, loop, piece, left);
        if (step == CutResult::Failed)
            return CutResult::Failed;
        if (step == CutResult::Nothing)
            continue;
        result = CutResult::Cut;
        cutPiece.insert(cutPiece.end(), piece.begin(), piece.end());
        rest = std::move(left);
    }
    if (result == CutResult::Nothing) {
        for (const ContourRange& c : FindContours(outline))
            remainder.insert(remainder.end(), outline.begin() + static_cast<std::ptrdiff_t>(c.first),
                             outline.begin() + static_cast<std::ptrdiff_t>(c.last + 1));
        return result;
    }
    remainder.insert(remainder.end(), rest.begin(), rest.end());
    tidy(cutPiece);
    return result;
}

bool IsOutlineWellFormed(const std::vector<CGlyphPoint>& outline)
{
    if (outline.empty())
        return true;
    if (!outline.front().HasFlag(PointFlag::ContourStart) || !outline.back().HasFlag(PointFlag::ContourEnd))
        return false;
    size_t start = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        if (outline[i].HasFlag(PointFlag::ContourStart)) {
            if (i > 0 && !outline[i - 1].HasFlag(PointFlag::ContourEnd))
                return false;
            start = i;
        }
        const bool endsEarly = i + 1 < outline.size() && !outline[i + 1].HasFlag(PointFlag::ContourStart);
        if (outline[i].HasFlag(PointFlag::ContourEnd) && (i < start + 2 || endsEarly))
            return false;
    }
    for (size_t i = 0; i < outline.size(); ++i) {
        if (outline[i].IsOnCurve())
            continue;
        // The first control point of a pair: the second follows, then an
        // on-curve point unless the pair closes the contour.
        const CGlyphPoint& p = outline[i];
        if (p.HasFlag(PointFlag::ContourStart) || p.HasFlag(PointFlag::ContourEnd) || i + 1 >= outline.size())
            return false;
        const CGlyphPoint& second = outline[i + 1];
        if (second.IsOnCurve() || second.HasFlag(PointFlag::ContourStart))
            return false;
        if (!second.HasFlag(PointFlag::ContourEnd) && (i + 2 >= outline.size() || !outline[i + 2].IsOnCurve()))
            return false;
        ++i;
    }
    return true;
}
