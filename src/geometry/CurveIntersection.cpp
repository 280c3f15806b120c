#include "geometry/CurveIntersection.h"

#include "geometry/CubicBezier.h"
#include "geometry/SegmentIntersection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

constexpr size_t kCoarsePieces = 20;
constexpr size_t kFinePieces = 1000;
// The fine pieces of a curve pair search go in blocks of this many.
constexpr size_t kBlockPieces = 25;
constexpr size_t kBlocks = kFinePieces / kBlockPieces;
static_assert(kBlocks == PreparedCurve::kBlocks);
// Pieces whose box stays this far from the other curve's control polygon
// cannot meet the curve; skipping them spares the equation solving.
constexpr double kBoxMargin = 1e-4;
// Twice the tolerance with which a segment crossing may lie outside each
// segment's box.
constexpr double kSegmentMargin = 2e-6 + 1e-9;

DBBox ControlBox(const CubicCurve& c) { return DBBox::Around({c.p0, c.p1, c.p2, c.p3}); }

// A curve flattened into at most kFinePieces pieces, with the box of every
// piece, in fixed buffers that are left unset beyond what is filled: clearing
// them for every curve pair cost more than the search itself.
class Flattened {
public:
    Flattened(const CubicCurve& c, size_t pieces) : m_pieces(pieces)
    {
        FlattenCubicBezier(c.p0, c.p1, c.p2, c.p3, std::span<CDBPoint>(m_buffer.points, pieces + 1));
        for (size_t j = 0; j < pieces; ++j)
            m_buffer.boxes[j] = DBBox::Around({m_buffer.points[j], m_buffer.points[j + 1]});
    }
    const DBBox& box(size_t j) const { return m_buffer.boxes[j]; }
    size_t pieces() const { return m_pieces; }
    const CDBPoint& operator[](size_t i) const { return m_buffer.points[i]; }

    // The curve parameter of a point on piece j.
    double paramAt(size_t j, const CDBPoint& p) const
    {
        return PieceParam(m_buffer.points[j], m_buffer.points[j + 1], j, m_pieces, p);
    }

    // The parameter of a point on the piece `from`-`to`, piece j of `pieces`.
    static double PieceParam(const CDBPoint& from, const CDBPoint& to, size_t j, size_t pieces, const CDBPoint& p)
    {
        const double length = std::hypot(to.x - from.x, to.y - from.y);
        const double f = length < 1e-11 ? 0.0 : std::min(1.0, std::hypot(p.x - from.x, p.y - from.y) / length);
        return (static_cast<double>(j) + f) / static_cast<double>(pieces);
    }

private:
    struct Buffer {
        Buffer() {}
        union {
            CDBPoint points[kFinePieces + 1];
        };
        union {
            DBBox boxes[kFinePieces];
        };
    };
    size_t m_pieces;
    Buffer m_buffer;
};

// How far a computed point of the curve may stray from the control boxes of
// its parts: rounding of the evaluation, and the equation solver's roots up to
// 1e-11 outside 0..1. Far more than either, and far less than a font unit.
double CurveSlack(const CubicCurve& c)
{
    double reach = 0.0;
    for (const CDBPoint& p : {c.p0, c.p1, c.p2, c.p3})
        reach = std::max({reach, std::fabs(p.x), std::fabs(p.y)});
    return 1e-3 + reach * 1e-9;
}

// A point of a curve and the curve's slope B'(t) there.
struct CurveStation {
    CDBPoint point, slope;
};

// The control box of the part of a curve between two stations a parameter
// step apart, widened by `slack`: its control points are B(a),
// B(a) + step B'(a) / 3, B(b) - step B'(b) / 3 and B(b).
inline DBBox PartBox(const CurveStation& start, const CurveStation& end, double step, double slack)
{
    const double third = step / 3.0;
    const CDBPoint& from = start.point;
    const CDBPoint& fromSlope = start.slope;
    const CDBPoint& to = end.point;
    const CDBPoint& toSlope = end.slope;
    DBBox box = DBBox::Around({from, CDBPoint(from.x + fromSlope.x * third, from.y + fromSlope.y * third),
                               CDBPoint(to.x - toSlope.x * third, to.y - toSlope.y * third), to});
    box.left -= slack;
    box.bottom -= slack;
    box.right += slack;
    box.top += slack;
    return box;
}

// The boxes of `Parts` consecutive equal parts of a curve, each widened by
// the curve's slack: no point of the curve the searches compute lies outside
// them.
template <size_t Parts>
void FillPartBoxes(const CubicCurve& c, std::array<DBBox, Parts>& boxes)
{
    const double slack = CurveSlack(c);
    const CubicPowerForm curve(c.p0, c.p1, c.p2, c.p3);
    CurveStation from{c.p0, curve.Slope(0.0)};
    for (size_t k = 0; k < Parts; ++k) {
        const double b = static_cast<double>(k + 1) / static_cast<double>(Parts);
        const CurveStation to{k + 1 == Parts ? c.p3 : curve.At(b), curve.Slope(b)};
        boxes[k] = PartBox(from, to, 1.0 / static_cast<double>(Parts), slack);
        from = to;
    }
}

// A crossing the curve-line solver reports lies on the curve (so in one of
// its parts' boxes) and within 1e-5 of the segment's box, so a segment whose
// box meets no part box has none, and its equation need not be solved.
constexpr size_t kParts = PreparedCurve::kParts;
constexpr double kLineHitMargin = 1e-5;

// The parts of a curve that the pieces of a stretch of the other curve may
// meet; MayMeet tells whether a piece may meet the curve at all.
class NearParts {
public:
    NearParts(const PreparedCurve& shape, const DBBox& stretch) : m_parts(shape.Parts())
    {
        // A stretch clear of a group's box is clear of each of its parts.
        constexpr size_t kPerGroup = kParts / PreparedCurve::kGroups;
        const std::array<DBBox, PreparedCurve::kGroups>& groups = shape.Groups();
        for (size_t group = 0; group < PreparedCurve::kGroups; ++group) {
            if (!groups[group].Meets(stretch, kLineHitMargin))
                continue;
            for (size_t k = group * kPerGroup; k < (group + 1) * kPerGroup; ++k) {
                if (m_parts[k].Meets(stretch, kLineHitMargin))
                    m_near[m_count++] = static_cast<uint8_t>(k);
            }
        }
    }
    bool Any() const { return m_count > 0; }
    bool MayMeet(const DBBox& piece) const
    {
        for (size_t i = 0; i < m_count; ++i) {
            if (m_parts[m_near[i]].Meets(piece, kLineHitMargin))
                return true;
        }
        return false;
    }
    // The same, looking at the finer parts of the near parts.
    template <class Fine>
    bool MayMeet(const DBBox& piece, Fine& fine) const
    {
        for (size_t i = 0; i < m_count; ++i) {
            if (m_parts[m_near[i]].Meets(piece, kLineHitMargin) && fine.MayMeet(m_near[i], piece))
                return true;
        }
        return false;
    }

private:
    const std::array<DBBox, kParts>& m_parts;
    std::array<uint8_t, kParts> m_near{};
    size_t m_count = 0;
};

// Whether any part of one curve comes near any part of the other: when none
// does, no piece of either can meet the other curve.
bool PartsMeet(const PreparedCurve& s, const PreparedCurve& o)
{
    if (!s.control.Meets(o.control, kLineHitMargin))
        return false;
    const std::array<DBBox, kParts>& parts = s.Parts();
    for (size_t k = 0; k < kParts; ++k) {
        if (parts[k].Meets(o.control, kLineHitMargin) && NearParts(o, parts[k]).Any())
            return true;
    }
    return false;
}

// Each part of the other curve cut into kSubParts smaller parts, their boxes
// computed the first time a block of pieces comes near the part: the fine
// search then solves the curve-line equation only for pieces that come near
// a small stretch of the other curve.
constexpr size_t kSubParts = 8;

class FinePartBoxes {
public:
    explicit FinePartBoxes(const CubicCurve& c) : m_curve(c.p0, c.p1, c.p2, c.p3), m_slack(CurveSlack(c)) {}

    // Whether the piece may meet part k of the curve.
    bool MayMeet(size_t k, const DBBox& piece)
    {
        if (!m_ready[k])
            Prepare(k);
        for (size_t i = k * kSubParts; i < (k + 1) * kSubParts; ++i) {
            if (m_boxes[i].Meets(piece, kLineHitMargin))
                return true;
        }
        return false;
    }

private:
    void Prepare(size_t k)
    {
        constexpr double kSteps = static_cast<double>(kParts * kSubParts);
        size_t step = k * kSubParts;
        const double a = static_cast<double>(step) / kSteps;
        CurveStation from{m_curve.At(a), m_curve.Slope(a)};
        for (; step < (k + 1) * kSubParts; ++step) {
            const double b = static_cast<double>(step + 1) / kSteps;
            const CurveStation to{m_curve.At(b), m_curve.Slope(b)};
            m_boxes[step] = PartBox(from, to, 1.0 / kSteps, m_slack);
            from = to;
        }
        m_ready[k] = true;
    }

    CubicPowerForm m_curve;
    double m_slack;
    std::array<bool, kParts> m_ready{};
    // Left unset until Prepare fills a part's share: clearing all of them for
    // every curve pair cost more than the few parts a search looks at.
    struct Boxes {
        Boxes() {}
        DBBox& operator[](size_t i) { return boxes[i]; }
        union {
            DBBox boxes[kParts * kSubParts];
        };
    };
    Boxes m_boxes;
};

// The same question on four parts of each curve: most pairs whose control
// boxes meet are told apart here, before the finer parts are computed.
bool CoarsePartsMeet(const PreparedCurve& s, const PreparedCurve& o)
{
    for (const DBBox& first : s.quarters) {
        for (const DBBox& second : o.quarters) {
            if (first.Meets(second, kLineHitMargin))
                return true;
        }
    }
    return false;
}

bool MayCross(const PreparedCurve& s, const PreparedCurve& o)
{
    const Flattened f(s.curve, kCoarsePieces);
    const NearParts near(o, o.control);
    std::array<CurveLineHit, 3> hits;
    const CubicCurve& c = o.curve;
    for (size_t j = 0; j < f.pieces(); ++j) {
        const DBBox& piece = f.box(j);
        if (!o.control.Meets(piece, kBoxMargin) || !near.MayMeet(piece))
            continue;
        if (IntersectCubicBezierLine(c.p0, c.p1, c.p2, c.p3, f[j], f[j + 1], hits) > 0)
            return true;
    }
    return false;
}

void CrossingsOfPieces(const PreparedCurve& shape, const PreparedCurve& other, CurveCrossingList& hits)
{
    const CubicCurve& s = shape.curve;
    const CubicCurve& o = other.curve;
    // The hits of the last piece that had any, to recognise the same crossing
    // seen again at the shared end of the next piece.
    std::array<CurveLineHit, 3> previous;
    previous.fill({0, CDBPoint(2147483647.0, 2147483647.0)});
    int previousCount = 0;
    size_t previousPiece = 0;
    bool anyPrevious = false;

    // The pieces go in blocks; a block whose part of the curve stays clear of
    // the other curve is skipped without computing its points. Its pieces
    // would all have failed the tests below.
    const std::array<DBBox, kBlocks>& blocks = shape.Blocks();
    const CubicPowerForm curve(s.p0, s.p1, s.p2, s.p3);
    FinePartBoxes fine(o);
    std::array<CDBPoint, kBlockPieces + 1> points;
    for (size_t block = 0; block < kBlocks; ++block) {
        if (!blocks[block].Meets(other.control, kBoxMargin))
            continue;
        const NearParts near(other, blocks[block]);
        if (!near.Any())
            continue;
        const size_t first = block * kBlockPieces;
        // The points FlattenCubicBezier gives for kFinePieces pieces.
        for (size_t i = 0; i <= kBlockPieces; ++i) {
            const size_t index = first + i;
            points[i] = index == 0             ? s.p0
                      : index == kFinePieces ? s.p3
                                             : curve.At(static_cast<double>(index) / static_cast<double>(kFinePieces));
        }
        for (size_t i = 0; i < kBlockPieces; ++i) {
            const size_t j = first + i;
            const DBBox piece = DBBox::Around({points[i], points[i + 1]});
            if (!other.control.Meets(piece, kBoxMargin) || !near.MayMeet(piece, fine))
                continue;
            std::array<CurveLineHit, 3> found;
            const int count = IntersectCubicBezierLine(o.p0, o.p1, o.p2, o.p3, points[i], points[i + 1], found);
            if (count == 0)
                continue;
            const bool follows = anyPrevious && j == previousPiece + 1;
            for (int h = 0; h < count; ++h) {
                const bool seen = follows && std::any_of(previous.begin(), previous.begin() + previousCount,
                                                         [&](const CurveLineHit& earlier) {
                                                             return PointsNear(earlier.point, found[h].point, 1e-5);
                                                         });
                if (!seen) {
                    const double param = Flattened::PieceParam(points[i], points[i + 1], j, kFinePieces, found[h].point);
                    hits.push_back({found[h].point, param, found[h].t});
                }
            }
            previous = found;
            previousCount = count;
            previousPiece = j;
            anyPrevious = true;
        }
    }
}

// The pairs j < k of pieces whose boxes meet (within the margin a crossing
// may lie outside them): the only pairs that can cross. Found by a sweep over
// the pieces in the order of their left edges instead of testing every pair,
// which on a fine flattening costs half a million box tests per curve.
void PiecePairsWhoseBoxesMeet(const Flattened& f, std::vector<std::pair<uint32_t, uint32_t>>& pairs)
{
    thread_local std::vector<uint32_t> byLeft;
    byLeft.resize(f.pieces());
    for (uint32_t j = 0; j < f.pieces(); ++j)
        byLeft[j] = j;
    std::sort(byLeft.begin(), byLeft.end(), [&f](uint32_t a, uint32_t b) { return f.box(a).left < f.box(b).left; });
    pairs.clear();
    for (size_t u = 0; u < byLeft.size(); ++u) {
        const DBBox& box = f.box(byLeft[u]);
        // Every later piece starts at or right of this one: it meets the box
        // only while its left edge stays within the box's right edge.
        for (size_t w = u + 1; w < byLeft.size() && f.box(byLeft[w]).left <= box.right + kSegmentMargin; ++w) {
            const uint32_t a = std::min(byLeft[u], byLeft[w]);
            const uint32_t b = std::max(byLeft[u], byLeft[w]);
            if (f.box(a).Meets(f.box(b), kSegmentMargin))
                pairs.emplace_back(a, b);
        }
    }
}

// Whether the points of the flattened curve advance in x, or in y, in one
// direction by steps wider than the tolerance of a piece crossing: then no
// two pieces cross. Two pieces apart lie apart by more than the tolerance;
// two neighbours meet only at their shared point, which never counts. Most
// curves of an outline pass this test, and spare the search for crossings.
bool StridesOneWay(const Flattened& f)
{
    // Twice the 1e-6 a crossing may lie outside each piece's box, and more.
    constexpr double kStride = 4e-6;
    auto strides = [&f](auto along) {
        bool rising = true, falling = true;
        for (size_t i = 0; i < f.pieces(); ++i) {
            const double step = along(f[i + 1]) - along(f[i]);
            rising = rising && step > kStride;
            falling = falling && step < -kStride;
        }
        return rising || falling;
    };
    return strides([](const CDBPoint& p) { return p.x; }) || strides([](const CDBPoint& p) { return p.y; });
}

// The crossing of the last piece j that crosses a later piece, with the first
// such piece k: what a walk over every j, each looking for its first later
// crossing, would leave behind.
bool LastSelfCrossing(const Flattened& f, size_t& j, size_t& k, CDBPoint& crossing)
{
    thread_local std::vector<std::pair<uint32_t, uint32_t>> pairs;
    PiecePairsWhoseBoxesMeet(f, pairs);
    std::sort(pairs.begin(), pairs.end(), [](const auto& l, const auto& r) {
        return l.first != r.first ? l.first > r.first : l.second < r.second;
    });
    CDBPoint unused;
    for (const auto& [first, second] : pairs) {
        if (IntersectSegmentsOverlap(f[first], f[first + 1], f[second], f[second + 1], crossing, unused, false)) {
            j = first;
            k = second;
            return true;
        }
    }
    return false;
}

// Crossings at the very end of either curve belong to the segment that
// follows it; those not yet in `dropped` are added there.
void dropEndHits(CurveCrossingList& hits, const CubicCurve& s, const CubicCurve& o, CurveCrossingList* dropped)
{
    for (size_t i = hits.size(); i-- > 0;) {
        const CurveCrossing& h = hits[i];
        if (!(PointsNear(h.point, s.p3, 1e-6) && h.first > 0.9) && !(PointsNear(h.point, o.p3, 1e-6) && h.second > 0.9))
            continue;
        if (dropped && std::none_of(dropped->begin(), dropped->end(),
                                    [&](const CurveCrossing& d) { return PointsNear(d.point, h.point, 1e-5); }))
            dropped->push_back(h);
        hits.erase(hits.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

} // namespace

bool FindCubicBezierSelfCrossing(const CubicCurve& curve, double& t1, double& t2, CDBPoint& crossing)
{
    size_t j = 0, k = 0;
    CDBPoint x;
    const Flattened coarse(curve, kCoarsePieces);
    if (StridesOneWay(coarse) || !LastSelfCrossing(coarse, j, k, x))
        return false;
    const Flattened fine(curve, kFinePieces);
    if (!LastSelfCrossing(fine, j, k, x))
        return false;
    t1 = fine.paramAt(j, x);
    t2 = fine.paramAt(k, x);
    crossing = x;
    return true;
}

PreparedCurve::PreparedCurve(const CubicCurve& c) : curve(c), control(ControlBox(c))
{
    FillPartBoxes(c, quarters);
}

void PreparedCurve::PrepareParts() const
{
    std::array<DBBox, kParts>& parts = m_parts.boxes;
    FillPartBoxes(curve, parts);
    constexpr size_t kPerGroup = kParts / kGroups;
    for (size_t group = 0; group < kGroups; ++group) {
        DBBox& box = m_groups.boxes[group] = parts[group * kPerGroup];
        for (size_t k = group * kPerGroup + 1; k < (group + 1) * kPerGroup; ++k)
            box.Add(parts[k]);
    }
    m_partsReady = true;
}

const std::array<DBBox, PreparedCurve::kBlocks>& PreparedCurve::Blocks() const
{
    if (!m_blocksReady) {
        FillPartBoxes(curve, m_blocks.boxes);
        m_blocksReady = true;
    }
    return m_blocks.boxes;
}

const PreparedCurve& PreparedCurves::Get(const CubicCurve& c, size_t key)
{
    if (key >= m_slots.size())
        m_slots.resize(key + 1, -1);
    int& slot = m_slots[key];
    if (slot >= 0) {
        const PreparedCurve& known = m_curves[static_cast<size_t>(slot)];
        // Exact comparison: the boxes must be those of these very points.
        const CubicCurve& k = known.curve;
        if (k.p0.x == c.p0.x && k.p0.y == c.p0.y && k.p1.x == c.p1.x && k.p1.y == c.p1.y && k.p2.x == c.p2.x
            && k.p2.y == c.p2.y && k.p3.x == c.p3.x && k.p3.y == c.p3.y)
            return known;
    }
    slot = static_cast<int>(m_curves.size());
    return m_curves.emplace_back(c);
}

bool CubicBeziersMayCross(const CubicCurve& s, const CubicCurve& o)
{
    return MayCross(PreparedCurve(s), PreparedCurve(o));
}

void IntersectCubicBezierPieces(const CubicCurve& s, const CubicCurve& o, CurveCrossingList& hits)
{
    CrossingsOfPieces(PreparedCurve(s), PreparedCurve(o), hits);
}

void IntersectCubicBeziers(const CubicCurve& s, const CubicCurve& o, CurveCrossingList& hits)
{
    IntersectCubicBeziers(PreparedCurve(s), PreparedCurve(o), hits);
}

void IntersectCubicBeziers(const PreparedCurve& first, const PreparedCurve& second, CurveCrossingList& hits,
                           CurveCrossingList* endHits)
{
    const CubicCurve& s = first.curve;
    const CubicCurve& o = second.curve;
    if (s == o) {
        hits.push_back({s.p0, 0, 0});
        return;
    }
    if (s == o.Reversed())
        return;
    if (!CoarsePartsMeet(first, second) || !PartsMeet(first, second)
        || (!MayCross(first, second) && !MayCross(second, first)))
        return;

    CurveCrossingList a;
    CrossingsOfPieces(first, second, a);
    CurveCrossingList b;
    CrossingsOfPieces(second, first, b);
    for (CurveCrossing& h : b)
        std::swap(h.first, h.second);

    for (CurveCrossingList* list : {&a, &b}) {
        dropEndHits(*list, s, o, endHits);
        std::stable_sort(list->begin(), list->end(),
                         [](const CurveCrossing& l, const CurveCrossing& r) { return l.first < r.first; });
    }
    if (a.size() != b.size()) {
        const CurveCrossingList& longer = a.size() > b.size() ? a : b;
        hits.insert(hits.end(), longer.begin(), longer.end());
        return;
    }
    // Each search sees a crossing from one side; their mean is nearer the truth.
    for (size_t i = 0; i < a.size(); ++i) {
        hits.push_back({CDBPoint((a[i].point.x + b[i].point.x) / 2, (a[i].point.y + b[i].point.y) / 2),
                        (a[i].first + b[i].first) / 2, (a[i].second + b[i].second) / 2});
    }
}
