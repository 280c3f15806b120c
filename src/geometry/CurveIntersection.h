#pragma once
// Crossings that involve cubic curves: a curve with itself and two curves with
// each other, found on flattened pieces.

#include "geometry/CubicBezier.h"
#include "geometry/DBPoint.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

struct CubicCurve {
    CDBPoint p0, p1, p2, p3;

    // Every point within 1e-11 of its counterpart.
    bool operator==(const CubicCurve&) const = default;
    CubicCurve Reversed() const { return {p3, p2, p1, p0}; }
};

// One crossing of two curves with its parameter on each.
struct CurveCrossing {
    CDBPoint point;
    double first = 0.0;  // parameter on the first curve
    double second = 0.0; // parameter on the second curve
};
using CurveCrossingList = std::vector<CurveCrossing>;

// A curve with the boxes the pair searches test it by, computed once for all
// the pairs it takes part in: its control box, and the control boxes of 4 and
// of 32 equal parts, each widened by a slack that every point of the curve the
// searches compute stays within. The 32 go in groups of 8, one to each
// quarter, under a box around them: the quarter's, widened by far more than
// the rounding by which a part's box may pass beyond it. Most pairs are told
// apart by the control box and the quarters; a group's parts are made the
// first time a search asks for one of them.
// Boxes left unset until filled: a prepared curve is made for every curve a
// search comes near, and clearing boxes it may never use cost more than
// filling the few it does.
template <size_t N>
struct UnsetBoxes {
    UnsetBoxes() {}
    union {
        std::array<DBBox, N> boxes;
    };
};

struct PreparedCurve {
    static constexpr size_t kQuarters = 4;
    static constexpr size_t kParts = 32;
    static constexpr size_t kGroups = kQuarters;
    static constexpr size_t kPerGroup = kParts / kGroups;

    explicit PreparedCurve(const CubicCurve& c);

    // The box of part k.
    const DBBox& Part(size_t k) const
    {
        if ((m_groupsReady & (1u << (k / kPerGroup))) == 0)
            PrepareGroup(k / kPerGroup);
        return m_parts.boxes[k];
    }
    // A box around the parts of group g.
    const DBBox& Group(size_t g) const { return m_groups[g]; }

    CubicCurve curve;
    CubicPowerForm form;
    // The largest coordinate of its control points, in magnitude.
    double reach;
    // How far a computed point of the curve may stray from its parts' boxes.
    double slack;
    DBBox control;
    std::array<DBBox, kQuarters> quarters;
    // Where the pair search keeps the curve's halving, and which of its
    // generations that is (0: none).
    mutable uint32_t halvingRoot = 0;
    mutable uint64_t halvingGeneration = 0;

private:
    void PrepareGroup(size_t g) const;

    std::array<DBBox, kGroups> m_groups;
    mutable unsigned m_groupsReady = 0;
    mutable UnsetBoxes<kParts> m_parts;
};

// The prepared curves of one outline, keyed by an index of the caller's (the
// curve's second control point), each made the first time it is asked for.
class PreparedCurves {
public:
    explicit PreparedCurves(size_t keys) : m_slots(keys, -1) {}
    // A curve asked for again under its key with other points is prepared
    // anew; the references stay valid as long as this object.
    const PreparedCurve& Get(const CubicCurve& c, size_t key);

private:
    std::vector<int> m_slots;
    std::deque<PreparedCurve> m_curves;
};

// Where the curve crosses itself: t1 < t2 and the point. False for a curve
// without a loop.
bool FindCubicBezierSelfCrossing(const CubicCurve& curve, double& t1, double& t2, CDBPoint& crossing);

// Whether one of 20 pieces of s meets o: the cheap test before the fine search.
bool CubicBeziersMayCross(const CubicCurve& s, const CubicCurve& o);
// The crossings of o with 1000 pieces of s, parameters on s first.
void IntersectCubicBezierPieces(const CubicCurve& s, const CubicCurve& o, CurveCrossingList& hits);
// The crossings of s and o, in ascending order of the parameter on s. Those
// within 1e-6 of either curve's end are left out (the segment that follows
// finds them); with `endHits`, they go there instead, each once.
void IntersectCubicBeziers(const CubicCurve& s, const CubicCurve& o, CurveCrossingList& hits);
void IntersectCubicBeziers(const PreparedCurve& s, const PreparedCurve& o, CurveCrossingList& hits,
                           CurveCrossingList* endHits = nullptr);
