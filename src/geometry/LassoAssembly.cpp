// Smoothing the lasso between its crossings and assembling the two pieces by
// walking outline and lasso from crossing to crossing.

#include "geometry/CubicBezier.h"
#include "geometry/CutGlyphFreeSelect.h"
#include "geometry/FreehandStroke.h"
#include "geometry/LassoCutList.h"

#include <algorithm>
#include <optional>

using namespace LassoCut;

namespace {

// Whether the fitted run crosses the outline anywhere but at its two ends.
// Between two crossings the lasso itself crosses nothing, but its smoothed
// form may stray over a contour lying close beside it; that contour would
// then poke through the piece it was put in.
// Chords per fitted cubic: fine enough that a chord misses the curve by
// well under a unit.
constexpr int kStraySteps = 32;

bool strays(const CDBPoint& start, const CutList& run, const CDBPoint& end, const std::vector<ContourRegion>& outline)
{
    CutList points{CDBGlyphPointExt(CDBGlyphPoint(start, PointFlag::OnCurve))};
    points.insert(points.end(), run.begin(), run.end());
    points.push_back(CDBGlyphPointExt(CDBGlyphPoint(end, PointFlag::OnCurve)));
    std::vector<CDBPoint> path{start};
    for (size_t i = 0; i + 1 < points.size();) {
        if (points[i + 1].IsOnCurve() || i + 3 >= points.size()) {
            path.push_back(points[++i]);
            continue;
        }
        std::vector<CDBPoint> flat(kStraySteps + 1);
        FlattenCubicBezier(points[i], points[i + 1], points[i + 2], points[i + 3], flat);
        path.insert(path.end(), flat.begin() + 1, flat.end());
        i += 3;
    }
    // The run begins and ends on the outline; crossings there are its own.
    constexpr double kOwnEnd = 0.5;
    for (const ContourRegion& region : outline) {
        for (const CDBPoint& p : BoundaryCrossings(path, region)) {
            if (!PointsNear(p, start, kOwnEnd) && !PointsNear(p, end, kOwnEnd))
                return true;
        }
    }
    return false;
}

} // namespace

CutList CCutGlyphFreeSelect::FitLassoRuns(const CutList& lasso, const std::vector<ContourRegion>& outline)
{
    if (lasso.empty())
        return {};
    CutList fitted{lasso.front()};
    const size_t n = lasso.size();
    size_t start = 0;
    while (start + 1 < n) {
        size_t end = start + 1;
        while (end + 1 < n && !lasso[end].crossing)
            ++end;
        if (end > start + 1) {
            std::vector<CBmpPoint> stroke;
            for (size_t k = start; k <= end; ++k) {
                const CGlyphPoint p = TruncatedPoint(lasso[k]);
                stroke.emplace_back(p.x, p.y, PointFlag::OnCurve);
            }
            std::vector<CBmpPoint> smooth;
            SmoothFreehandStroke(stroke, smooth);
            CutList run;
            for (size_t j = 1; j + 1 < smooth.size(); ++j) {
                CDBGlyphPointExt point(CDBGlyphPoint(smooth[j].x, smooth[j].y, smooth[j].flags));
                point.sideClass = lasso[start].sideClass;
                run.push_back(point);
            }
            if (strays(lasso[start], run, lasso[end], outline))
                run.assign(lasso.begin() + static_cast<std::ptrdiff_t>(start + 1),
                           lasso.begin() + static_cast<std::ptrdiff_t>(end));
            fitted.insert(fitted.end(), run.begin(), run.end());
        }
        fitted.push_back(lasso[end]);
        start = end;
    }
    fitted.front().flags |= PointFlag::OnCurveContourStart;
    fitted.back().flags |= PointFlag::ContourEnd;
    return fitted;
}

namespace {

// One pass of the assembly: the contours of one piece.
class PieceWalk {
public:
    PieceWalk(CutList& outline, CutList& lasso, int pass)
        : m_outline(outline), m_lasso(lasso), m_contours(Contours(outline)), m_pass(pass)
    {
    }

    // Appends the piece's contours; false when a contour could not be closed.
    bool Run(std::vector<CGlyphPoint>& piece);

private:
    struct Origin {
        bool lasso = false;
        size_t index = 0;
        bool operator==(const Origin&) const = default;
    };
    struct Arrival {
        Origin at;
        size_t from = 0;
    };
    enum class Ending { Closed, Dropped, Failed };

    CutList& list(bool lasso) { return lasso ? m_lasso : m_outline; }
    ContourRange range(bool lasso, size_t i) const
    {
        return lasso ? ContourRange{0, m_lasso.size() - 1} : ContourOf(m_contours, i);
    }
    size_t partner(const Origin& o) { return static_cast<size_t>(list(o.lasso)[o.index].partnerIndex); }
    void markVisited(const Origin& o, uint16_t value)
    {
        list(o.lasso)[o.index].visited = value;
        if (list(o.lasso)[o.index].crossing)
            list(!o.lasso)[partner(o)].visited = value;
    }
    // No neighbour: the walk did not arrive along this list.
    static constexpr size_t kNoNeighbour = static_cast<size_t>(-1);
    int choose(const Origin& at, size_t cameFrom, size_t retrace);
    Ending walk(size_t start);
    Ending closeAt(size_t position);
    void finish();

    CutList& m_outline;
    CutList& m_lasso;
    std::vector<ContourRange> m_contours;
    int m_pass;
    std::vector<CDBGlyphPointExt> m_points;
    std::vector<Origin> m_origins;
    std::vector<CGlyphPoint>* m_piece = nullptr;
};

// +1 to leave forwards, -1 backwards, 0 when stuck. The outline is followed
// inside the lasso for the cut piece and outside it for the remainder; the
// lasso only where it runs through the filled area.
int PieceWalk::choose(const Origin& at, size_t cameFrom, size_t retrace)
{
    const CutList& l = list(at.lasso);
    const ContourRange c = range(at.lasso, at.index);
    const size_t next = NextInContour(c, at.index);
    const size_t previous = PreviousInContour(c, at.index);
    const int prefer = at.lasso || m_pass == 0 ? 1 : -1;
    const int avoid = -prefer;
    // Going back to where the other list just came from would only retrace
    // the same stretch where outline and lasso run together.
    const int forward = next == retrace ? avoid : l[at.index].sideClass;
    const int backward = previous == retrace ? avoid : l[previous].sideClass;
    if (cameFrom == previous)
        return forward == avoid ? 0 : 1;
    if (cameFrom == next)
        return backward == avoid ? 0 : -1;
    if ((forward == prefer && backward == prefer) || (forward == avoid && backward == avoid))
        return 0;
    if (forward == prefer)
        return 1;
    if (backward == prefer)
        return -1;
    if (forward == avoid || backward == avoid)
        return forward == 0 ? 1 : backward == 0 ? -1 : 0;
    if (!l[next].visited)
        return 1;
    if (!l[previous].visited)
        return -1;
    if (!l[next].crossing)
        return 1;
    return l[previous].crossing ? 0 : -1;
}

PieceWalk::Ending PieceWalk::walk(size_t start)
{
    m_points.assign(1, m_outline[start]);
    m_origins.assign(1, {false, start});
    markVisited({false, start}, 1);
    const Origin startInLasso{true, partner({false, start})};
    Origin at{false, start};
    size_t cameFrom = kNoNeighbour;
    std::optional<Arrival> arrival;
    bool firstLeg = true;
    for (;;) {
        size_t retrace = kNoNeighbour;
        if (arrival && arrival->at == Origin{!at.lasso, partner(at)} && list(!at.lasso)[arrival->from].crossing)
            retrace = partner({!at.lasso, arrival->from});
        int direction = choose(at, cameFrom, retrace);
        if (direction == 0) {
            const Origin other{!at.lasso, partner(at)};
            cameFrom = arrival && arrival->at == other ? arrival->from : kNoNeighbour;
            at = other;
            direction = choose(at, cameFrom, kNoNeighbour);
            if (direction == 0)
                return Ending::Dropped;
        }
        const ContourRange c = range(at.lasso, at.index);
        size_t from = at.index;
        size_t i = direction > 0 ? NextInContour(c, from) : PreviousInContour(c, from);
        CutList& l = list(at.lasso);
        while (!l[i].crossing) {
            if (l[i].visited)
                return Ending::Failed;
            m_points.push_back(l[i]);
            m_origins.push_back({at.lasso, i});
            l[i].visited = 1;
            from = i;
            i = direction > 0 ? NextInContour(c, i) : PreviousInContour(c, i);
        }
        const Origin reached{at.lasso, i};
        if (reached == Origin{false, start} || reached == startInLasso)
            return Ending::Closed;
        if (l[i].visited) {
            const Origin twin{!at.lasso, partner(reached)};
            for (size_t k = 0; k < m_origins.size(); ++k) {
                if (m_origins[k] == reached || m_origins[k] == twin)
                    return closeAt(k);
            }
            return firstLeg ? Ending::Dropped : Ending::Failed;
        }
        m_points.push_back(l[i]);
        m_origins.push_back(reached);
        markVisited(reached, 1);
        arrival = Arrival{reached, from};
        firstLeg = false;
        at = Origin{!at.lasso, partner(reached)};
        cameFrom = kNoNeighbour;
    }
}

// The walk ran into its own loop: the loop from that crossing on is the
// contour, and what led up to it is free again.
PieceWalk::Ending PieceWalk::closeAt(size_t position)
{
    for (size_t k = 0; k < position; ++k)
        markVisited(m_origins[k], 0);
    m_points.erase(m_points.begin(), m_points.begin() + static_cast<std::ptrdiff_t>(position));
    m_origins.erase(m_origins.begin(), m_origins.begin() + static_cast<std::ptrdiff_t>(position));
    return Ending::Closed;
}

// Writes the contour, turned to run the way the outline it came from runs.
void PieceWalk::finish()
{
    if (m_points.size() < 3)
        return;
    int forward = 0, backward = 0;
    std::optional<size_t> last;
    for (const Origin& o : m_origins) {
        if (o.lasso)
            continue;
        if (last && o.index != *last) {
            const ContourRange c = ContourOf(m_contours, *last);
            if (*last == c.last && o.index == c.first)
                ++forward;
            else if (*last == c.first && o.index == c.last)
                ++backward;
            else
                ++(o.index > *last ? forward : backward);
        }
        last = o.index;
    }
    std::vector<CGlyphPoint> contour;
    for (const CDBGlyphPointExt& p : m_points) {
        CGlyphPoint point = ToGlyphPoint(p);
        point.flags &= PointFlag::ClearContourBits;
        contour.push_back(point);
    }
    if (backward > forward)
        std::reverse(contour.begin() + 1, contour.end());
    contour.front().flags = PointFlag::OnCurveContourStart;
    contour.back().flags |= PointFlag::ContourEnd;
    m_piece->insert(m_piece->end(), contour.begin(), contour.end());
}

bool PieceWalk::Run(std::vector<CGlyphPoint>& piece)
{
    m_piece = &piece;
    for (CutList* l : {&m_outline, &m_lasso}) {
        for (CDBGlyphPointExt& p : *l)
            p.visited = 0;
    }
    bool ok = true;
    for (size_t s = 0; s < m_outline.size(); ++s) {
        if (!m_outline[s].crossing || m_outline[s].visited)
            continue;
        const Ending ending = walk(s);
        if (ending == Ending::Closed)
            finish();
        ok = ok && ending != Ending::Failed;
    }
    return ok;
}

} // namespace

bool CCutGlyphFreeSelect::AssembleCutPieces(CutList& outline, CutList& lasso, std::vector<CGlyphPoint>& cutPiece,
                                            std::vector<CGlyphPoint>& remainder)
{
    const bool cut = PieceWalk(outline, lasso, 0).Run(cutPiece);
    const bool rest = PieceWalk(outline, lasso, 1).Run(remainder);
    return cut && rest;
}
