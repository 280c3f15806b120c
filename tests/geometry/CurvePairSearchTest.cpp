// The curve pair search skips the pieces that cannot meet the other curve.
// Skipping must never lose a crossing: its results are compared with a search
// that solves the curve-line equation for every piece whose box meets the
// other curve's control box.

#include "geometry/CubicBezier.h"
#include "geometry/CurveIntersection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Every one of the 1000 pieces, tested only against the control box.
CurveCrossingList EveryPieceCrossings(const CubicCurve& s, const CubicCurve& o)
{
    constexpr size_t kPieces = 1000;
    std::vector<CDBPoint> f(kPieces + 1);
    FlattenCubicBezier(s.p0, s.p1, s.p2, s.p3, f);
    const DBBox other = DBBox::Around({o.p0, o.p1, o.p2, o.p3});
    CurveCrossingList hits;
    std::array<CurveLineHit, 3> previous;
    int previousCount = 0;
    size_t previousPiece = 0;
    bool anyPrevious = false;
    for (size_t j = 0; j < kPieces; ++j) {
        if (!other.Meets(DBBox::Around({f[j], f[j + 1]}), 1e-4))
            continue;
        std::array<CurveLineHit, 3> found;
        const int count = IntersectCubicBezierLine(o.p0, o.p1, o.p2, o.p3, f[j], f[j + 1], found);
        if (count == 0)
            continue;
        const bool follows = anyPrevious && j == previousPiece + 1;
        for (int i = 0; i < count; ++i) {
            bool seen = false;
            for (int k = 0; follows && k < previousCount; ++k)
                seen = seen || PointsNear(previous[k].point, found[i].point, 1e-5);
            if (seen)
                continue;
            const double length = std::hypot(f[j + 1].x - f[j].x, f[j + 1].y - f[j].y);
            const double along = std::hypot(found[i].point.x - f[j].x, found[i].point.y - f[j].y);
            const double share = length < 1e-11 ? 0.0 : std::min(1.0, along / length);
            hits.push_back({found[i].point, (static_cast<double>(j) + share) / kPieces, found[i].t});
        }
        previous = found;
        previousCount = count;
        previousPiece = j;
        anyPrevious = true;
    }
    return hits;
}

// Whether one of 20 pieces of s meets o, every piece tested.
bool EveryCoarsePieceMayCross(const CubicCurve& s, const CubicCurve& o)
{
    constexpr size_t kPieces = 20;
    std::vector<CDBPoint> f(kPieces + 1);
    FlattenCubicBezier(s.p0, s.p1, s.p2, s.p3, f);
    const DBBox other = DBBox::Around({o.p0, o.p1, o.p2, o.p3});
    for (size_t j = 0; j < kPieces; ++j) {
        std::array<CurveLineHit, 3> found;
        if (other.Meets(DBBox::Around({f[j], f[j + 1]}), 1e-4)
            && IntersectCubicBezierLine(o.p0, o.p1, o.p2, o.p3, f[j], f[j + 1], found) > 0)
            return true;
    }
    return false;
}

// The crossings of two curves put together from the searches of every piece
// each way: hits at either curve's end dropped, each list in the order of
// the parameter on s, the longer list taken, or the mean of two as long.
CurveCrossingList EveryPieceCurveCrossings(const CubicCurve& s, const CubicCurve& o)
{
    if (!EveryCoarsePieceMayCross(s, o) && !EveryCoarsePieceMayCross(o, s))
        return {};
    CurveCrossingList a = EveryPieceCrossings(s, o);
    CurveCrossingList b = EveryPieceCrossings(o, s);
    for (CurveCrossing& h : b)
        std::swap(h.first, h.second);
    for (CurveCrossingList* list : {&a, &b}) {
        std::erase_if(*list, [&](const CurveCrossing& h) {
            return (PointsNear(h.point, s.p3, 1e-6) && h.first > 0.9) || (PointsNear(h.point, o.p3, 1e-6) && h.second > 0.9);
        });
        std::stable_sort(list->begin(), list->end(),
                         [](const CurveCrossing& l, const CurveCrossing& r) { return l.first < r.first; });
    }
    if (a.size() != b.size())
        return a.size() > b.size() ? a : b;
    for (size_t i = 0; i < a.size(); ++i) {
        a[i] = {CDBPoint((a[i].point.x + b[i].point.x) / 2, (a[i].point.y + b[i].point.y) / 2),
                (a[i].first + b[i].first) / 2, (a[i].second + b[i].second) / 2};
    }
    return a;
}

void ExpectSameHits(const CurveCrossingList& found, const CurveCrossingList& every, const char* name)
{
    ASSERT_EQ(found.size(), every.size()) << name;
    for (size_t i = 0; i < every.size(); ++i) {
        // Bit for bit: the outlines built from them must not change.
        EXPECT_EQ(found[i].point.x, every[i].point.x) << name;
        EXPECT_EQ(found[i].point.y, every[i].point.y) << name;
        EXPECT_EQ(found[i].first, every[i].first) << name;
        EXPECT_EQ(found[i].second, every[i].second) << name;
    }
}

void ExpectSameCrossings(const CubicCurve& s, const CubicCurve& o, const char* name)
{
    CurveCrossingList pruned;
    IntersectCubicBezierPieces(s, o, pruned);
    const CurveCrossingList every = EveryPieceCrossings(s, o);
    ExpectSameHits(pruned, every, name);
}

// The pair search both ways at once, and its cheap pre-test, give what the
// searches of every piece give.
void ExpectSamePairResult(const CubicCurve& s, const CubicCurve& o, const char* name)
{
    EXPECT_EQ(CubicBeziersMayCross(s, o), EveryCoarsePieceMayCross(s, o)) << name;
    if (s == o || s == o.Reversed())
        return;
    CurveCrossingList found;
    IntersectCubicBeziers(s, o, found);
    const CurveCrossingList every = EveryPieceCurveCrossings(s, o);
    ExpectSameHits(found, every, name);
}

TEST(CurvePairSearch, SkippingPiecesLosesNoCrossing)
{
    const struct {
        const char* name;
        CubicCurve s, o;
    } cases[] = {
        {"crossing arches", {{0, 0}, {30, 100}, {70, 100}, {100, 0}}, {{0, 60}, {30, -40}, {70, -40}, {100, 60}}},
        {"touching at the top", {{0, 0}, {0, 100}, {100, 100}, {100, 0}}, {{0, 150}, {0, 50}, {100, 50}, {100, 150}}},
        {"a hair apart", {{0, 0}, {0, 100}, {100, 100}, {100, 0}}, {{0, 150.000002}, {0, 50.000002}, {100, 50.000002}, {100, 150.000002}}},
        {"crossing at an end", {{0, 0}, {10, 40}, {40, 50}, {50, 50}}, {{50, 50}, {60, 30}, {40, 10}, {50, 0}}},
        {"loop through the other", {{0, 0}, {200, 100}, {-100, 100}, {100, 0}}, {{0, 40}, {30, 40}, {70, 40}, {100, 40}}},
        {"far from the origin", {{30000, 30000}, {30030, 30100}, {30070, 30100}, {30100, 30000}},
         {{30000, 30060}, {30030, 29960}, {30070, 29960}, {30100, 30060}}},
        {"tiny curves", {{0, 0}, {0.001, 0.003}, {0.002, 0.003}, {0.003, 0}}, {{0, 0.002}, {0.001, -0.001}, {0.002, -0.001}, {0.003, 0.002}}},
        // The crossing lies 5e-6 beyond the end of one piece: the piece
        // before still reports it, within the solver's 1e-5.
        {"just beyond a piece's end", {{0, 0}, {1000.0 / 3, 0}, {2000.0 / 3, 0}, {1000, 0}},
         {{500.000005, -50}, {500.000005, -10}, {500.000005, 10}, {500.000005, 50}}},
        {"straight and along", {{0, 0}, {10, 10}, {20, 20}, {30, 30}}, {{0, 0}, {15, 15}, {15, 15}, {30, 30}}},
        // Pieces of one lying within a thousandth of the other, on one side
        // of it or crossing it at a very shallow angle: a piece's line meets
        // the other curve just beyond the piece, or not at all.
        {"a thousandth apart", {{0, 0}, {300, 400}, {700, 400}, {1000, 0}},
         {{0, 0.001}, {300, 400.001}, {700, 400.001}, {1000, 0.001}}},
        {"crossing at a shallow angle", {{0, 0}, {300, 400}, {700, 400}, {1000, 0}},
         {{0, 0.002}, {300, 400.001}, {700, 399.999}, {1000, -0.002}}},
        {"straight beside straight", {{0, 0}, {100, 0.5}, {200, 1}, {300, 1.5}}, {{0, 0.0005}, {100, 0.5}, {200, 1}, {300, 1.4995}}},
    };
    for (const auto& c : cases) {
        ExpectSameCrossings(c.s, c.o, c.name);
        ExpectSameCrossings(c.o, c.s, c.name);
        ExpectSamePairResult(c.s, c.o, c.name);
    }
}

// Curve pairs spread over a glyph's square, many of them crossing: the
// pruning has to hold for shapes nobody picked.
TEST(CurvePairSearch, SkippingPiecesLosesNoCrossingOnScatteredCurves)
{
    uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 1000.0;
    };
    auto curve = [&] { return CubicCurve{{next(), next()}, {next(), next()}, {next(), next()}, {next(), next()}}; };
    int crossingPairs = 0;
    for (int pair = 0; pair < 300; ++pair) {
        const CubicCurve s = curve();
        const CubicCurve o = curve();
        ExpectSameCrossings(s, o, "scattered");
        ExpectSamePairResult(s, o, "scattered");
        crossingPairs += EveryPieceCrossings(s, o).empty() ? 0 : 1;
    }
    // The sample must exercise crossings, not only misses.
    EXPECT_GT(crossingPairs, 50);
}

TEST(CubicPowerForm, GivesExactlyWhatEvalCubicBezierGives)
{
    const CubicCurve curves[] = {
        {{0, 0}, {30, 100}, {70, 100}, {100, 0}},
        {{-512.5, 37.25}, {1e4, -3}, {0.1, 0.2}, {-7, 880}},
        {{30000, 30000}, {30030, 30100}, {30070, 30100}, {30100, 30000}},
    };
    for (const CubicCurve& c : curves) {
        const CubicPowerForm form(c.p0, c.p1, c.p2, c.p3);
        for (int i = 0; i <= 1000; ++i) {
            const double t = static_cast<double>(i) / 1000.0;
            const CDBPoint expected = EvalCubicBezier(c.p0, c.p1, c.p2, c.p3, t);
            ASSERT_EQ(form.At(t).x, expected.x) << t;
            ASSERT_EQ(form.At(t).y, expected.y) << t;
        }
    }
}

} // namespace
