#include "geometry/CurveIntersection.h"

#include "geometry/CubicBezier.h"
#include "geometry/SegmentIntersection.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>
#include <vector>

namespace {

constexpr size_t kCoarsePieces = 20;
constexpr size_t kFinePieces = 1000;
// The fine search cuts each curve into stretches of at most this many pieces
// before it looks at the pieces themselves.
constexpr size_t kLeafPieces = 4;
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

// The largest magnitude of a coordinate of the curve's control points.
double CurveReach(const CubicCurve& c)
{
    double reach = 0.0;
    for (const CDBPoint& p : {c.p0, c.p1, c.p2, c.p3})
        reach = std::max({reach, std::fabs(p.x), std::fabs(p.y)});
    return reach;
}

// How far a computed point of the curve may stray from the control boxes of
// its parts: rounding of the evaluation, and the equation solver's roots up to
// 1e-11 outside 0..1. Far more than either, and far less than a font unit.
double CurveSlack(const CubicCurve& c)
{
    return 1e-3 + CurveReach(c) * 1e-9;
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
    const CDBPoint& to = end.point;
    const double x1 = from.x + start.slope.x * third, y1 = from.y + start.slope.y * third;
    const double x2 = to.x - end.slope.x * third, y2 = to.y - end.slope.y * third;
    return {std::min(std::min(from.x, x1), std::min(x2, to.x)) - slack,
            std::min(std::min(from.y, y1), std::min(y2, to.y)) - slack,
            std::max(std::max(from.x, x1), std::max(x2, to.x)) + slack,
            std::max(std::max(from.y, y1), std::max(y2, to.y)) + slack};
}

// The boxes of parts [first, last) of `parts` consecutive equal parts of a
// curve, each widened by the curve's slack: no point of the curve the
// searches compute lies outside them. A part's box is the same whichever
// range it is made in.
void FillPartBoxes(const CubicCurve& c, const CubicPowerForm& curve, double slack, size_t parts, size_t first,
                   size_t last, DBBox* boxes)
{
    const double a = static_cast<double>(first) / static_cast<double>(parts);
    CurveStation from{first == 0 ? c.p0 : curve.At(a), curve.Slope(a)};
    for (size_t k = first; k < last; ++k) {
        const double b = static_cast<double>(k + 1) / static_cast<double>(parts);
        const CurveStation to{k + 1 == parts ? c.p3 : curve.At(b), curve.Slope(b)};
        boxes[k - first] = PartBox(from, to, 1.0 / static_cast<double>(parts), slack);
        from = to;
    }
}

// A crossing the curve-line solver reports lies on the curve (so in one of
// its parts' boxes) and within 1e-5 of the segment's box, so a segment whose
// box meets no part box has none, and its equation need not be solved.
constexpr size_t kParts = PreparedCurve::kParts;
constexpr double kLineHitMargin = 1e-5;

// The line through a piece a-b as a x + b y + c = 0, with the coefficients
// the curve-line solver gives it.
struct PieceLineEquation {
    PieceLineEquation(const CDBPoint& a, const CDBPoint& b) : fa(a.y - b.y), fb(b.x - a.x), fc(b.y * a.x - a.y * b.x) {}
    double fa, fb, fc;
};

// Whether a box comes near one of the parts of a curve. A box clear of a
// group's box is clear of each of its parts (the group's box is the least box
// around theirs), so groups are asked first.
bool AnyPartMeets(const PreparedCurve& shape, const DBBox& box)
{
    constexpr size_t kPerGroup = PreparedCurve::kPerGroup;
    for (size_t group = 0; group < PreparedCurve::kGroups; ++group) {
        if (!shape.Group(group).Meets(box, kLineHitMargin))
            continue;
        for (size_t k = group * kPerGroup; k < (group + 1) * kPerGroup; ++k) {
            if (shape.Part(k).Meets(box, kLineHitMargin))
                return true;
        }
    }
    return false;
}

// Whether any part of one curve comes near any part of the other: when none
// does, no piece of either can meet the other curve.
bool PartsMeet(const PreparedCurve& s, const PreparedCurve& o)
{
    if (!s.control.Meets(o.control, kLineHitMargin))
        return false;
    constexpr size_t kPerGroup = PreparedCurve::kPerGroup;
    for (size_t group = 0; group < PreparedCurve::kGroups; ++group) {
        if (!s.Group(group).Meets(o.control, kLineHitMargin))
            continue;
        for (size_t k = group * kPerGroup; k < (group + 1) * kPerGroup; ++k) {
            if (s.Part(k).Meets(o.control, kLineHitMargin) && AnyPartMeets(o, s.Part(k)))
                return true;
        }
    }
    return false;
}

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

// Point i of the curve flattened into `pieces` pieces, exactly as
// FlattenCubicBezier gives it.
inline CDBPoint FlatPoint(const PreparedCurve& c, size_t i, size_t pieces)
{
    if (i == 0)
        return c.curve.p0;
    if (i == pieces)
        return c.curve.p3;
    return c.form.At(static_cast<double>(i) / static_cast<double>(pieces));
}

// The stretches of fine pieces of two curves that may meet, found by cutting
// both curves in halves, again and again, and keeping only the pairs of
// stretches whose boxes come within the hit margin of each other; the wider
// of the two is cut, down to stretches of at most kLeafPieces pieces. Halves
// fall on piece ends, and each curve is always halved at the same places, so
// every piece lies in one stretch of the last cut. A piece with a crossing
// lies in a kept stretch, beside a kept stretch of the other curve that holds
// the crossing: the box of every stretch, at every cut, holds its pieces and
// every point of it that the searches compute (its slack takes in all the
// rounding), so no pair on the way to them is dropped. One halving serves
// the searches both ways.
class StretchPairs {
public:
    void Find(const PreparedCurve& first, const PreparedCurve& second)
    {
        m_pairs.clear();
        m_stack.clear();
        m_coarse[0].clear();
        m_coarse[1].clear();
        if (m_halvings.nodes.size() > kMostNodes)
            Forget();
        m_sides = {Root(first), Root(second)};
        const std::vector<Node>& nodes = m_halvings.nodes;
        if (!nodes[m_sides[0].root].box.Meets(nodes[m_sides[1].root].box, kLineHitMargin))
            return;
        m_stack.push_back({m_sides[0].root, m_sides[1].root});
        while (!m_stack.empty()) {
            const std::array<uint32_t, 2> pair = m_stack.back();
            m_stack.pop_back();
            const Node& a = nodes[pair[0]];
            const Node& b = nodes[pair[1]];
            const bool cutA = a.last - a.first > kLeafPieces;
            const bool cutB = b.last - b.first > kLeafPieces;
            if (!cutA && !cutB) {
                m_pairs.push_back(pair);
                continue;
            }
            const int side = cutA && (!cutB || Extent(a.box) >= Extent(b.box)) ? 0 : 1;
            const uint32_t halves = Halves(*m_sides[side].curve, pair[side]);
            const DBBox& facing = nodes[pair[1 - side]].box;
            for (uint32_t h = halves; h < halves + 2; ++h) {
                if (!nodes[h].box.Meets(facing, kLineHitMargin))
                    continue;
                std::array<uint32_t, 2> next = pair;
                next[side] = h;
                m_stack.push_back(next);
                if (nodes[h].last - nodes[h].first == kCoarseSpan)
                    m_coarse[side].push_back({nodes[h].first / kCoarseSpan, pair[1 - side]});
            }
        }
    }

    // Calls visit(j, near) for every fine piece j of curve `side` (0 the
    // first) that lies in a kept stretch, in ascending order, with the other
    // curve's stretches kept beside it.
    template <class Visit>
    void EachPiece(int side, Visit visit)
    {
        const std::vector<Node>& nodes = m_halvings.nodes;
        std::sort(m_pairs.begin(), m_pairs.end(),
                  [&nodes, side](const auto& l, const auto& r) { return nodes[l[side]].first < nodes[r[side]].first; });
        for (size_t i = 0; i < m_pairs.size();) {
            const Node& stretch = nodes[m_pairs[i][side]];
            size_t end = i + 1;
            while (end < m_pairs.size() && m_pairs[end][side] == m_pairs[i][side])
                ++end;
            const Beside beside{*this, i, end, 1 - side};
            for (uint32_t j = stretch.first; j < stretch.last; ++j)
                visit(j, beside);
            i = end;
        }
    }

    class Beside;

    // Whether one of the coarse pieces of curve `side` meets the other curve.
    // A coarse piece spans one stretch of the halving, and its box lies in
    // the boxes of that stretch and of every stretch around it; the stretches
    // of the other curve kept beside it hold every crossing it may have.
    bool CoarsePieceMeets(int side)
    {
        const PreparedCurve& shape = *m_sides[side].curve;
        const PreparedCurve& other = *m_sides[1 - side].curve;
        const CubicCurve& o = other.curve;
        std::vector<CoarseStretch>& coarse = m_coarse[side];
        std::sort(coarse.begin(), coarse.end(),
                  [](const CoarseStretch& l, const CoarseStretch& r) { return l.piece < r.piece; });
        for (size_t i = 0; i < coarse.size();) {
            size_t end = i + 1;
            while (end < coarse.size() && coarse[end].piece == coarse[i].piece)
                ++end;
            const CDBPoint from = FlatPoint(shape, coarse[i].piece, kCoarsePieces);
            const CDBPoint to = FlatPoint(shape, coarse[i].piece + 1, kCoarsePieces);
            const DBBox piece = DBBox::Around({from, to});
            const bool near = std::any_of(coarse.begin() + static_cast<std::ptrdiff_t>(i),
                                          coarse.begin() + static_cast<std::ptrdiff_t>(end), [&](const CoarseStretch& c) {
                                              return m_halvings.nodes[c.other].box.Meets(piece, kLineHitMargin);
                                          });
            std::array<CurveLineHit, 3> hits;
            auto stretchOf = [&](size_t k) -> const Node& { return m_halvings.nodes[coarse[k].other]; };
            if (near && other.control.Meets(piece, kBoxMargin) && !ClearOfLine(i, end, stretchOf, piece, from, to, other)
                && IntersectCubicBezierLine(o.p0, o.p1, o.p2, o.p3, from, to, hits) > 0)
                return true;
            i = end;
        }
        return false;
    }

    // Every curve's halvings are kept for the pairs to come until this is
    // called (or until there are very many): a curve met again is not cut
    // again where it was cut before.
    void Forget()
    {
        m_halvings.generation = NewGeneration();
        m_halvings.nodes.clear();
        m_halvings.stations.clear();
    }

private:
    struct Node {
        uint32_t first, last; // pieces [first, last)
        uint32_t start, end;  // their stations
        DBBox box;
        uint32_t halves = 0; // index of the first half once cut, 0 before
    };
    struct Side {
        const PreparedCurve* curve = nullptr;
        uint32_t root = 0;
    };
    // The nodes of every curve's halving, and the stations they start and
    // end at; a curve's nodes belong to the generation it was cut in.
    struct Halvings {
        std::vector<CurveStation> stations;
        std::vector<Node> nodes;
        uint64_t generation = NewGeneration();
    };
    // Some tens of glyphs' worth of nodes.
    static constexpr size_t kMostNodes = size_t{1} << 15;
    // The fine pieces of one coarse piece: stretches this long and longer
    // are halved on coarse piece ends.
    static constexpr uint32_t kCoarseSpan = kFinePieces / kCoarsePieces;
    static_assert(kCoarseSpan * kCoarsePieces == kFinePieces && kCoarseSpan > kLeafPieces);

    // The band about the line of a piece a-b, in the line equation's units,
    // in which the curve-line solver's roots on a curve lie: its residue
    // and the rounding of the equation are far smaller. Every point of the
    // curve near the piece lies in a stretch kept beside it whose box meets
    // the piece's, and each stretch within the control polygon of its part
    // of the curve: when each such polygon lies wholly on one side of the
    // band, the solver finds nothing near the piece. The solver drops a
    // cubic term below 1e-8, and its quadratic then may leave a larger
    // residue, so such equations are left to it.
    class LineBand {
    public:
        LineBand(const CDBPoint& a, const CDBPoint& b, const PreparedCurve& curve) : m_line(a, b)
        {
            const CubicCurve& c = curve.curve;
            const double lead = m_line.fa * (3 * c.p1.x - c.p0.x - 3 * c.p2.x + c.p3.x)
                              + m_line.fb * (3 * c.p1.y - c.p0.y - 3 * c.p2.y + c.p3.y);
            m_usable = std::fabs(lead) > 2e-8;
            const double length = std::fabs(m_line.fa) + std::fabs(m_line.fb);
            m_band = 2e-8 + 1e-7 * length * (1 + curve.reach) + 1e-12 * std::fabs(m_line.fc);
        }

        bool Usable() const { return m_usable; }

        // Whether a stretch's control polygon reaches into the band.
        bool Meets(const Halvings& halvings, const Node& node) const
        {
            const CurveStation& start = halvings.stations[node.start];
            const CurveStation& end = halvings.stations[node.end];
            const double third = (node.last - node.first) / static_cast<double>(kFinePieces) / 3.0;
            // The ends first: most stretches that reach in cross the line.
            const double v0 = Value(start.point);
            const double v3 = Value(end.point);
            const bool above = v0 > m_band;
            if (above ? !(v3 > m_band) : !(v0 < -m_band && v3 < -m_band))
                return true;
            const double v1 = v0 + third * (m_line.fa * start.slope.x + m_line.fb * start.slope.y);
            const double v2 = v3 - third * (m_line.fa * end.slope.x + m_line.fb * end.slope.y);
            return above ? !(v1 > m_band && v2 > m_band) : !(v1 < -m_band && v2 < -m_band);
        }

    private:
        double Value(const CDBPoint& p) const { return m_line.fa * p.x + m_line.fb * p.y + m_line.fc; }

        PieceLineEquation m_line;
        bool m_usable;
        double m_band;
    };

    static uint32_t MidPiece(uint32_t first, uint32_t last)
    {
        if (last - first > kCoarseSpan)
            return first + (last - first) / kCoarseSpan / 2 * kCoarseSpan;
        return (first + last) / 2;
    }

    // A coarse piece of a curve and a stretch of the other curve kept beside
    // the stretch it spans.
    struct CoarseStretch {
        uint32_t piece;
        uint32_t other;
    };

    // Whether none of the stretches stretchOf(k), k in [first, last), that
    // meet the box of the piece a-b comes near the piece on its line: then
    // the curve-line solver finds no root whose point lies near the piece,
    // and need not be asked.
    template <class StretchOf>
    bool ClearOfLine(size_t first, size_t last, StretchOf stretchOf, const DBBox& piece, const CDBPoint& a,
                     const CDBPoint& b, const PreparedCurve& curve) const
    {
        const LineBand band(a, b, curve);
        if (!band.Usable())
            return false;
        for (size_t k = first; k < last; ++k) {
            const Node& node = stretchOf(k);
            if (node.box.Meets(piece, kLineHitMargin) && band.Meets(m_halvings, node))
                return false;
        }
        return true;
    }

    // Unique among all searches: a curve cut by one search is never taken
    // for one cut by another.
    static uint64_t NewGeneration()
    {
        static std::atomic<uint64_t> last{0};
        return ++last;
    }

    Side Root(const PreparedCurve& c)
    {
        if (c.halvingGeneration != m_halvings.generation) {
            std::vector<CurveStation>& stations = m_halvings.stations;
            const auto start = static_cast<uint32_t>(stations.size());
            stations.push_back({c.curve.p0, c.form.Slope(0.0)});
            stations.push_back({c.curve.p3, c.form.Slope(1.0)});
            c.halvingRoot = static_cast<uint32_t>(m_halvings.nodes.size());
            c.halvingGeneration = m_halvings.generation;
            m_halvings.nodes.push_back({0, static_cast<uint32_t>(kFinePieces), start, start + 1, Box(c, start, start + 1, 1.0)});
        }
        return {&c, c.halvingRoot};
    }
    DBBox Box(const PreparedCurve& c, uint32_t from, uint32_t to, double step) const
    {
        return PartBox(m_halvings.stations[from], m_halvings.stations[to], step, c.slack);
    }
    uint32_t Halves(const PreparedCurve& c, uint32_t index)
    {
        std::vector<Node>& nodes = m_halvings.nodes;
        if (nodes[index].halves != 0)
            return nodes[index].halves;
        const Node node = nodes[index];
        const uint32_t mid = MidPiece(node.first, node.last);
        const double t = static_cast<double>(mid) / static_cast<double>(kFinePieces);
        const auto at = static_cast<uint32_t>(m_halvings.stations.size());
        m_halvings.stations.push_back({c.form.At(t), c.form.Slope(t)});
        const double n = static_cast<double>(kFinePieces);
        const auto halves = static_cast<uint32_t>(nodes.size());
        nodes.push_back({node.first, mid, node.start, at, Box(c, node.start, at, (mid - node.first) / n)});
        nodes.push_back({mid, node.last, at, node.end, Box(c, at, node.end, (node.last - mid) / n)});
        nodes[index].halves = halves;
        return halves;
    }

    static double Extent(const DBBox& box) { return std::max(box.right - box.left, box.top - box.bottom); }

    Halvings m_halvings;
    std::array<Side, 2> m_sides;
    std::vector<std::array<uint32_t, 2>> m_stack;
    std::vector<std::array<uint32_t, 2>> m_pairs;
    std::array<std::vector<CoarseStretch>, 2> m_coarse;

public:
    // The stretches of one curve kept beside a stretch of the other.
    class Beside {
    public:
        Beside(const StretchPairs& pairs, size_t first, size_t last, int side)
            : m_pairs(pairs), m_first(first), m_last(last), m_side(side)
        {
        }

        // Whether a box meets one of the stretches.
        bool Near(const DBBox& piece) const
        {
            for (size_t k = m_first; k < m_last; ++k) {
                if (Stretch(k).box.Meets(piece, kLineHitMargin))
                    return true;
            }
            return false;
        }

        // StretchPairs::ClearOfLine over these stretches.
        bool ClearOfLine(const DBBox& piece, const CDBPoint& a, const CDBPoint& b, const PreparedCurve& curve) const
        {
            auto stretchOf = [this](size_t k) -> const Node& { return Stretch(k); };
            return m_pairs.ClearOfLine(m_first, m_last, stretchOf, piece, a, b, curve);
        }

    private:
        const Node& Stretch(size_t k) const { return m_pairs.m_halvings.nodes[m_pairs.m_pairs[k][m_side]]; }

        const StretchPairs& m_pairs;
        size_t m_first, m_last;
        int m_side;
    };
};

// The crossings of the other curve with the fine pieces of curve `side` of
// the pairs, parameters on that curve first.
void CrossingsOfPieces(StretchPairs& pairs, int side, const PreparedCurve& shape, const PreparedCurve& other,
                       CurveCrossingList& hits)
{
    const CubicCurve& o = other.curve;
    // The hits of the last piece that had any, to recognise the same crossing
    // seen again at the shared end of the next piece.
    std::array<CurveLineHit, 3> previous;
    previous.fill({0, CDBPoint(2147483647.0, 2147483647.0)});
    int previousCount = 0;
    size_t previousPiece = 0;
    bool anyPrevious = false;

    CDBPoint from;
    size_t fromIndex = SIZE_MAX;
    pairs.EachPiece(side, [&](uint32_t j, const auto& beside) {
        if (fromIndex != j)
            from = FlatPoint(shape, j, kFinePieces);
        const CDBPoint start = from;
        const CDBPoint to = FlatPoint(shape, j + 1, kFinePieces);
        from = to;
        fromIndex = j + 1;
        const DBBox piece = DBBox::Around({start, to});
        if (!other.control.Meets(piece, kBoxMargin) || !beside.Near(piece) || beside.ClearOfLine(piece, start, to, other))
            return;
        std::array<CurveLineHit, 3> found;
        const int count = IntersectCubicBezierLine(o.p0, o.p1, o.p2, o.p3, start, to, found);
        if (count == 0)
            return;
        const bool follows = anyPrevious && j == previousPiece + 1;
        for (int h = 0; h < count; ++h) {
            const bool seen = follows && std::any_of(previous.begin(), previous.begin() + previousCount,
                                                     [&](const CurveLineHit& earlier) {
                                                         return PointsNear(earlier.point, found[h].point, 1e-5);
                                                     });
            if (!seen) {
                const double param = Flattened::PieceParam(start, to, j, kFinePieces, found[h].point);
                hits.push_back({found[h].point, param, found[h].t});
            }
        }
        previous = found;
        previousCount = count;
        previousPiece = j;
        anyPrevious = true;
    });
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

// Whether the curve's x, or its y, grows (or shrinks) all along it so fast
// that its flattening into coarse pieces surely strides one way. With d1,
// d2, d3 the control polygon's steps, the slope is at least
// 3 ((1-t)^2 d1 + 2t(1-t) d2 + t^2 d3): with the outer steps past a
// thousandth and the middle one not backwards, a coarse piece (a twentieth
// of the parameter) advances at least 7.5e-5 times a thousandth's worth;
// with the outer steps not backwards (a handle drawn in) and the middle one
// past a hundredth, at least 7.25e-5. Both are far beyond the stride asked
// for and the rounding of the points. Most curves pass, without being
// flattened.
bool AdvancesOneWay(const CubicCurve& c)
{
    auto advances = [&c](auto along) {
        const double d1 = along(c.p1) - along(c.p0), d2 = along(c.p2) - along(c.p1), d3 = along(c.p3) - along(c.p2);
        const double step = 1e-3
                          + 1e-9 * std::max({std::fabs(along(c.p0)), std::fabs(along(c.p1)), std::fabs(along(c.p2)),
                                             std::fabs(along(c.p3))});
        auto rising = [step](double first, double middle, double last) {
            return (first > step && last > step && middle >= 0) || (first >= 0 && last >= 0 && middle > 10 * step);
        };
        return rising(d1, d2, d3) || rising(-d1, -d2, -d3);
    };
    return advances([](const CDBPoint& p) { return p.x; }) || advances([](const CDBPoint& p) { return p.y; });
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
    if (AdvancesOneWay(curve))
        return false;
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

PreparedCurve::PreparedCurve(const CubicCurve& c)
    : curve(c), form(c.p0, c.p1, c.p2, c.p3), reach(CurveReach(c)), slack(CurveSlack(c)), control(ControlBox(c))
{
    FillPartBoxes(c, form, slack, kQuarters, 0, kQuarters, quarters.data());
    // A part's true control box lies within its quarter's; the two are
    // computed with roundings some 1e-13 of the coordinates' size.
    const double rounding = 1e-12 + reach * 1e-9;
    for (size_t g = 0; g < kGroups; ++g) {
        const DBBox& q = quarters[g];
        m_groups[g] = {q.left - rounding, q.bottom - rounding, q.right + rounding, q.top + rounding};
    }
}

void PreparedCurve::PrepareGroup(size_t g) const
{
    FillPartBoxes(curve, form, slack, kParts, g * kPerGroup, (g + 1) * kPerGroup, &m_parts.boxes[g * kPerGroup]);
    m_groupsReady |= 1u << g;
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
    const PreparedCurve first(s), second(o);
    StretchPairs pairs;
    pairs.Find(first, second);
    return pairs.CoarsePieceMeets(0);
}

void IntersectCubicBezierPieces(const CubicCurve& s, const CubicCurve& o, CurveCrossingList& hits)
{
    const PreparedCurve first(s), second(o);
    StretchPairs pairs;
    pairs.Find(first, second);
    CrossingsOfPieces(pairs, 0, first, second, hits);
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
    if (!CoarsePartsMeet(first, second) || !PartsMeet(first, second))
        return;
    thread_local StretchPairs pairs;
    pairs.Find(first, second);
    if (!pairs.CoarsePieceMeets(0) && !pairs.CoarsePieceMeets(1))
        return;

    // Buffers kept for the next pair.
    thread_local CurveCrossingList a, b;
    a.clear();
    b.clear();
    CrossingsOfPieces(pairs, 0, first, second, a);
    CrossingsOfPieces(pairs, 1, second, first, b);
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
