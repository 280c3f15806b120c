// Finding where the lasso crosses the outline and putting each crossing into
// both working lists.

#include "geometry/CubicBezier.h"
#include "geometry/CutGlyphFreeSelect.h"
#include "geometry/LassoCutList.h"
#include "geometry/OverlapRemoval.h"
#include "geometry/SegmentIntersection.h"

#include <algorithm>
#include <map>

using namespace LassoCut;

namespace {

// Hits this close to a curve's end or a lasso edge's end belong to the next
// segment or edge.
constexpr double kCurveEndMargin = 1e-6;
// Room around boxes for the crossing tests' own tolerances.
constexpr double kLassoBoxMargin = 1e-4;
// A split piece this small in x and in y is drawn straight.
constexpr double kTinyPiece = 5e-5;

// Indices wrap, so edge j runs from lasso[j] to lassoPoint(lasso, j + 1) and the last edge closes
// onto point 0: with 5 points, index 5 gives 0. The list must not be empty, as its size is the
// divisor.
const CDBGlyphPointExt& lassoPoint(const CutList& lasso, size_t i)
{
    return lasso[i % lasso.size()];
}
const CDBGlyphPointExt& lassoPointBefore(const CutList& lasso, size_t i)
{
    // Adding the size before taking 1 keeps the unsigned index from underflowing at i = 0.
    return lasso[(i + lasso.size() - 1) % lasso.size()];
}

// Whether the lasso points on either side of lasso point j lie strictly on
// one side of the line through `at` in direction (dx, dy): the lasso only
// touches the outline there.
bool lassoTouches(const CutList& lasso, size_t j, const CDBPoint& at, double dx, double dy)
{
    const int before = SideOfLine(at, dx, dy, lassoPointBefore(lasso, j));
    const int after = SideOfLine(at, dx, dy, lassoPoint(lasso, j + 1));
    // A neighbour exactly on the line gives 0 and is not a touch, so a lasso running along the
    // outline still yields crossings, which RemoveCollinearCrossings can thin out.
    return before != 0 && before == after;
}

// Until the lists are linked, partnerIndex holds the lasso edge that was hit, not a position in
// the other list. The number is what identifies the crossing in both lists.
CDBGlyphPointExt crossingRecord(const CDBPoint& at, int32_t number, size_t edge)
{
    CDBGlyphPointExt record(CDBGlyphPoint(at, PointFlag::OnCurve));
    record.crossing = 1;
    record.crossingNumber = number;
    record.partnerIndex = static_cast<int32_t>(edge);
    return record;
}

// Used only for its direction, as the line of the touch test on a curve. Evenly spaced values 0,
// 1, 2, 3 give 3 at every t.
CDBPoint cubicDerivative(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3, double t)
{
    const double s = 1 - t;
    auto d = [&](double a, double b, double c, double e) {
        return 3 * (s * s * (b - a) + 2 * s * t * (c - b) + t * t * (e - c));
    };
    return {d(p0.x, p1.x, p2.x, p3.x), d(p0.y, p1.y, p2.y, p3.y)};
}

} // namespace

// The crossings of the straight segment ab with the lasso, nearest to a
// first. Where the lasso only touches the segment at one of its points
// there is none.
CutList CCutGlyphFreeSelect::LineCrossings(const CDBPoint& a, const CDBPoint& b, const CutList& lasso)
{
    CutList hits;
    // The box test is a cheap filter that spares most edges the exact intersection.
    const DBBox segment = DBBox::Around({a, b});
    for (size_t j = 0; j < lasso.size(); ++j) {
        CDBPoint first, second;
        if (!segment.Meets(DBBox::Around({lasso[j], lassoPoint(lasso, j + 1)}), kLassoBoxMargin)
            || !IntersectSegmentsOverlap(a, b, lasso[j], lassoPoint(lasso, j + 1), first, second, true))
            continue;
        if (PointsNear(first, lasso[j], kSamePlace) && lassoTouches(lasso, j, first, b.x - a.x, b.y - a.y))
            continue;
        // A lasso edge adds at most one record here, at first; second is not read. The counter
        // rises only for crossings that are kept and runs on from call to call, so numbers follow
        // the lasso's edges, not the order along the segment.
        CDBGlyphPointExt record = crossingRecord(first, ++m_crossingCount, j);
        // The squared distance sorts the same way as the distance itself, so no root is taken.
        record.distance = (first.x - a.x) * (first.x - a.x) + (first.y - a.y) * (first.y - a.y);
        hits.push_back(record);
    }
    std::stable_sort(hits.begin(), hits.end(), [](const auto& l, const auto& r) { return l.distance < r.distance; });
    return hits;
}

// The crossings of a cubic with the lasso, in the order of the curve.
CutList CCutGlyphFreeSelect::CurveCrossings(const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2,
                                            const CDBPoint& p3, const CutList& lasso)
{
    CutList hits;
    const DBBox curve = DBBox::Around({p0, p1, p2, p3});
    for (size_t j = 0; j < lasso.size(); ++j) {
        const CDBPoint& edgeEnd = lassoPoint(lasso, j + 1);
        // The curve stays inside the box of its control points.
        if (!curve.Meets(DBBox::Around({lasso[j], edgeEnd}), kLassoBoxMargin))
            continue;
        std::array<CurveLineHit, 3> found;
        const int count = IntersectCubicBezierLine(p0, p1, p2, p3, lasso[j], edgeEnd, found);
        for (int h = 0; h < count; ++h) {
            const CurveLineHit& hit = found[static_cast<size_t>(h)];
            // Dropping hits at these two ends keeps a crossing at a joint from being recorded
            // twice, once by each segment or edge that meets there.
            if (PointsNear(hit.point, p3, kCurveEndMargin) || PointsNear(hit.point, edgeEnd, kCurveEndMargin))
                continue;
            // A curve has no single direction, so the touch test uses the tangent at the hit where
            // LineCrossings uses b - a.
            const CDBPoint tangent = cubicDerivative(p0, p1, p2, p3, hit.t);
            if (PointsNear(hit.point, lasso[j], kSamePlace) && lassoTouches(lasso, j, hit.point, tangent.x, tangent.y))
                continue;
            CDBGlyphPointExt record = crossingRecord(hit.point, ++m_crossingCount, j);
            // SplitCurvesAtCrossings relies on both fields: the flag marks records lying between
            // two control points, and the parameter, measured on the whole curve, says where to
            // cut.
            record.curveCrossing = 1;
            record.curveParam = hit.t;
            hits.push_back(record);
        }
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const auto& l, const auto& r) { return l.curveParam < r.curveParam; });
    return hits;
}

// Copies the outline list with every crossing of the lasso inserted where it
// lies: within a straight segment before its end point, within a curve
// between its control points, on a closing segment after the contour's end
// point, which hands its end flag on.
CutList CCutGlyphFreeSelect::FindCrossings(const CutList& outline, const CutList& lasso)
{
    CutList out;
    for (const ContourRange& c : Contours(outline)) {
        out.push_back(outline[c.first]);
        // segmentStart is the input index of the point where the current segment begins; the
        // output has other indices as soon as a crossing is inserted.
        size_t segmentStart = c.first;
        size_t i = c.first + 1;
        bool closedByCurve = false;
        while (i <= c.last) {
            // An off-curve point with nothing after it in the contour cannot form a cubic and is
            // handled as the end of a straight segment.
            if (outline[i].IsOnCurve() || i + 1 > c.last) {
                const CutList hits = LineCrossings(outline[segmentStart], outline[i], lasso);
                out.insert(out.end(), hits.begin(), hits.end());
                out.push_back(outline[i]);
                segmentStart = i++;
                continue;
            }
            // The last cubic may end on the contour's first point. With points 0 to 5 and controls
            // at 4 and 5, i + 2 = 6 lies past the end, so the curve ends at point 0.
            const bool closes = i + 2 > c.last;
            const size_t end = closes ? c.first : i + 2;
            const CutList hits = CurveCrossings(outline[segmentStart], outline[i], outline[i + 1], outline[end], lasso);
            out.push_back(outline[i]);
            out.insert(out.end(), hits.begin(), hits.end());
            out.push_back(outline[i + 1]);
            // The first point is already in the output, so it is not written again, and no
            // straight closing segment remains to be tested.
            if (closes) {
                closedByCurve = true;
                break;
            }
            out.push_back(outline[end]);
            segmentStart = end;
            i = end + 1;
        }
        if (closedByCurve)
            continue;
        const CutList hits = LineCrossings(outline[segmentStart], outline[c.first], lasso);
        if (hits.empty())
            continue;
        // The end flag must leave the old last point before the hits are appended, or the contour
        // would be read as ending ahead of them.
        out.back().flags &= static_cast<uint16_t>(~PointFlag::ContourEnd);
        out.insert(out.end(), hits.begin(), hits.end());
        out.back().flags |= PointFlag::ContourEnd;
    }
    return out;
}

// Where the lasso runs along a straight stretch of the outline, every lasso
// point makes a crossing; those that lie on the stretch with their neighbours
// add nothing but tiny pieces, so they go from both lists.
void LassoCut::RemoveCollinearCrossings(CutList& outline, CutList& lasso)
{
    const size_t n = lasso.size();
    // With fewer than three points the lasso neighbours before and after a point would be the same
    // one.
    if (n < 3)
        return;
    const std::vector<ContourRange> contours = Contours(outline);
    std::vector<size_t> outlineRemovals;
    std::vector<size_t> lassoRemovals;
    // Removals left to each contour before it would fall under 3 points.
    std::map<size_t, size_t> spare;
    // A contour of 5 points may lose 2.
    for (const ContourRange& c : contours)
        spare[c.first] = c.size() - 3;
    // Going backwards collects the outline indices in descending order, so the erasures below do
    // not shift those still to come. Nothing is erased during the scan, so every test sees the
    // complete lists.
    for (size_t k = outline.size(); k-- > 0;) {
        const CDBGlyphPointExt& x = outline[k];
        if (!x.crossing || x.partnerIndex < 0)
            continue;
        const ContourRange c = ContourOf(contours, k);
        const CDBGlyphPointExt& previous = outline[PreviousInContour(c, k)];
        const CDBGlyphPointExt& next = outline[NextInContour(c, k)];
        if (!previous.crossing || !next.crossing || spare[c.first] == 0)
            continue;
        // The recorded edge index is read here as the index of that edge's start point. This holds
        // only while partnerIndex still has the value set by crossingRecord, so this step must
        // come before the lists are linked.
        const size_t f = static_cast<size_t>(x.partnerIndex);
        const auto before = static_cast<int32_t>((f + n - 1) % n);
        const auto after = static_cast<int32_t>((f + 1) % n);
        // Outline and lasso may run the same way or opposite ways. For f = 4 the neighbours must
        // lie on edges 3 and 5, in either order.
        const bool neighbours = (previous.partnerIndex == before && next.partnerIndex == after)
            || (previous.partnerIndex == after && next.partnerIndex == before);
        if (!neighbours)
            continue;
        const CDBPoint& lf = lasso[f];
        if (IsCollinearWithinTenthDegree(x, previous, lf)
            && IsCollinearWithinTenthDegree(x, previous, lasso[static_cast<size_t>(before)])
            && IsCollinearWithinTenthDegree(x, next, lf)
            && IsCollinearWithinTenthDegree(x, next, lasso[static_cast<size_t>(after)])) {
            outlineRemovals.push_back(k);
            lassoRemovals.push_back(f);
            --spare[c.first];
        }
    }
    for (size_t k : outlineRemovals) {
        // If the point being removed begins or ends its contour, its neighbour takes over the
        // flag, so that the contour keeps its bounds.
        const uint16_t ends = outline[k].flags & (PointFlag::ContourStart | PointFlag::ContourEnd);
        if ((ends & PointFlag::ContourStart) && k + 1 < outline.size())
            outline[k + 1].flags |= PointFlag::ContourStart;
        if ((ends & PointFlag::ContourEnd) && k > 0)
            outline[k - 1].flags |= PointFlag::ContourEnd;
        outline.erase(outline.begin() + static_cast<std::ptrdiff_t>(k));
    }
    // Several outline crossings can name the same lasso point. Sorting in descending order and
    // removing repeats means each point is erased once and the remaining indices stay valid.
    std::sort(lassoRemovals.rbegin(), lassoRemovals.rend());
    lassoRemovals.erase(std::unique(lassoRemovals.begin(), lassoRemovals.end()), lassoRemovals.end());
    for (size_t f : lassoRemovals) {
        if (lasso.size() > 3)
            lasso.erase(lasso.begin() + static_cast<std::ptrdiff_t>(f));
    }
}

// Assigns each outline crossing to the lasso record that now begins its edge, then sorts the
// crossings of each record by distance and inserts them behind it. It reads the edge numbers in
// the outline's partnerIndex, so it must run before LinkCrossingsAcrossLists overwrites them.
void CCutGlyphFreeSelect::InsertCrossingsIntoLasso(const CutList& outline, CutList& lasso)
{
    if (lasso.empty())
        return;
    // The lasso record that now begins each original edge: an edge whose
    // start point went with a collinear crossing belongs to the record before.
    std::vector<size_t> owner(static_cast<size_t>(m_lassoCount), lasso.size() - 1);
    // A record owns the edges from its sourceIndex up to that of the next record. Source indices
    // 0, 1, 3 out of 5 edges give owners 0, 1, 1, 2, 2. Edges before the first record's source
    // keep the initial value, the last record, because the lasso is closed.
    for (size_t i = 0; i < lasso.size(); ++i) {
        const size_t from = static_cast<size_t>(lasso[i].sourceIndex);
        const size_t to = i + 1 < lasso.size() ? static_cast<size_t>(lasso[i + 1].sourceIndex) : owner.size();
        for (size_t s = from; s < to && s < owner.size(); ++s)
            owner[s] = i;
    }
    std::vector<std::vector<size_t>> crossingsOf(lasso.size());
    for (size_t k = 0; k < outline.size(); ++k) {
        const int32_t edge = outline[k].partnerIndex;
        if (outline[k].crossing && edge >= 0 && static_cast<size_t>(edge) < owner.size())
            crossingsOf[owner[static_cast<size_t>(edge)]].push_back(k);
    }
    // Working from the back means insertions shift only records already handled, so crossingsOf
    // still matches the lower indices.
    for (size_t i = lasso.size(); i-- > 0;) {
        std::vector<size_t>& ks = crossingsOf[i];
        // This is a copy because the record may be replaced or moved by the insertions below.
        const CDBPoint start = lasso[i];
        auto distance = [&](size_t k) {
            return (outline[k].x - start.x) * (outline[k].x - start.x)
                + (outline[k].y - start.y) * (outline[k].y - start.y);
        };
        std::stable_sort(ks.begin(), ks.end(), [&](size_t a, size_t b) { return distance(a) < distance(b); });
        size_t inserted = 0;
        for (size_t k : ks) {
            const CDBGlyphPointExt& crossing = outline[k];
            CDBGlyphPointExt record(CDBGlyphPoint(crossing.x, crossing.y, PointFlag::OnCurve));
            record.crossing = 1;
            record.crossingNumber = crossing.crossingNumber;
            record.partnerIndex = static_cast<int32_t>(k);
            const size_t nextIndex = (i + 1 + inserted) % lasso.size();
            // A lasso point at exactly the crossing's place turns into the crossing instead of
            // getting a double beside it, and keeps its sourceIndex. A point that is already a
            // crossing refuses, so a second crossing at the same place gets a record of its own.
            auto becomes = [&](CDBGlyphPointExt& point) {
                if (point.crossing || point.x != crossing.x || point.y != crossing.y)
                    return false;
                record.sourceIndex = point.sourceIndex;
                point = record;
                return true;
            };
            if (becomes(lasso[i]) || becomes(lasso[nextIndex]))
                continue;
            lasso.insert(lasso.begin() + static_cast<std::ptrdiff_t>(i + 1 + inserted), record);
            ++inserted;
        }
    }
    // Insertions may have put new records at the end, so the contour marks are cleared everywhere
    // before the ends are marked again.
    for (CDBGlyphPointExt& point : lasso)
        point.flags &= PointFlag::ClearContourBits;
    lasso.front().flags = PointFlag::OnCurveContourStart;
    lasso.back().flags |= PointFlag::ContourEnd;
}

// Replaces each cubic that holds crossings by one cubic per stretch between them, so that
// crossings become ordinary on-curve joints. The crossings must lie between the two control points
// in rising curveParam, as FindCrossings leaves them.
CutList LassoCut::SplitCurvesAtCrossings(const CutList& outline)
{
    CutList result;
    for (const ContourRange& c : Contours(outline)) {
        const size_t first = result.size();
        size_t i = c.first;
        while (i <= c.last) {
            if (outline[i].IsOnCurve() || i + 1 > c.last) {
                result.push_back(outline[i++]);
                continue;
            }
            size_t j = i + 1;
            std::vector<const CDBGlyphPointExt*> crossings;
            // Steps over the crossings so that j stops on the curve's second control point.
            while (j < c.last && outline[j].crossing && outline[j].curveCrossing)
                crossings.push_back(&outline[j++]);
            const bool closes = j + 1 > c.last;
            const CDBGlyphPointExt& end = outline[closes ? c.first : j + 1];
            // Without crossings the curve is copied as it is, and likewise when the contour has no
            // point in the result yet that could serve as the curve's start.
            if (crossings.empty() || result.size() == first) {
                result.push_back(outline[i]);
                for (const CDBGlyphPointExt* crossing : crossings)
                    result.push_back(*crossing);
                result.push_back(outline[j]);
                i = j + 1;
                continue;
            }
            CDBPoint p0 = result.back();
            CDBPoint p1 = outline[i], p2 = outline[j];
            // The parameter of the original curve up to which it has already been cut.
            double done = 0;
            auto appendPiece = [&](const CDBPoint& c1, const CDBPoint& c2, const CDBGlyphPointExt& pieceEnd) {
                const DBBox box = DBBox::Around({p0, c1, c2, pieceEnd});
                if (box.right - box.left >= kTinyPiece || box.top - box.bottom >= kTinyPiece) {
                    CDBGlyphPointExt control(CDBGlyphPoint(c1, 0));
                    result.push_back(control);
                    control = CDBGlyphPoint(c2, 0);
                    result.push_back(control);
                }
            };
            for (const CDBGlyphPointExt* crossing : crossings) {
                // Converts the parameter to the part still uncut. Crossings at 0.25 and 0.75 are
                // cut at 0.25 and then at (0.75 - 0.25) / 0.75, about 0.667.
                const double local = std::clamp((crossing->curveParam - done) / (1 - done), 0.0, 1.0);
                std::vector<tagDBPOINT> halves;
                // Two crossings at parameter 1 give 0 / 0, which clamp passes through as NaN; 1.0
                // then puts the whole rest before the crossing.
                SplitCubicBezier(p0, p1, p2, end, std::isfinite(local) ? local : 1.0, halves);
                appendPiece(halves[1], halves[2], *crossing);
                result.push_back(*crossing);
                // appendPiece reads p0 by reference, so p0 may move on only after the piece is
                // appended. It takes the crossing's own coordinates, so the next piece starts
                // exactly there.
                p0 = *crossing;
                p1 = halves[4];
                p2 = halves[5];
                done = std::max(done, crossing->curveParam);
            }
            appendPiece(p1, p2, end);
            // The end is then the contour's first point, which is already in the result.
            if (closes)
                break;
            result.push_back(end);
            i = j + 2;
        }
        // The last point may now be a different one, for instance a crossing when a tiny closing
        // piece lost its controls.
        SetContourFlags(result, {first, result.size() - 1});
    }
    return result;
}

// Matches crossings by number, since insertions and splits shift positions. It must run after the
// last change to either list, because PieceWalk uses partnerIndex as a direct index.
void CCutGlyphFreeSelect::LinkCrossingsAcrossLists(CutList& outline, CutList& lasso)
{
    auto link = [](CutList& from, const CutList& to) {
        std::map<int32_t, size_t> index;
        for (size_t i = 0; i < to.size(); ++i) {
            if (to[i].crossing)
                index[to[i].crossingNumber] = i;
        }
        for (CDBGlyphPointExt& record : from) {
            if (!record.crossing)
                continue;
            const auto it = index.find(record.crossingNumber);
            record.partnerIndex = it == index.end() ? -1 : static_cast<int32_t>(it->second);
        }
    };
    // Both directions are linked before any crossing is cleared, so each pass sees the full set of
    // the other list.
    link(outline, lasso);
    link(lasso, outline);
    // A crossing whose partner is gone is no crossing: the walk could not
    // change lists there.
    for (CutList* list : {&outline, &lasso}) {
        for (CDBGlyphPointExt& record : *list) {
            if (record.crossing && record.partnerIndex < 0)
                record.crossing = 0;
        }
    }
}
