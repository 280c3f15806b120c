// The outline filters over real glyphs, read through FreeType: every result
// must be well-formed and in range, and, rasterised with the non-zero winding
// rule, must fill exactly what it promises away from the original outline.
// A filter moves every point by at most 4·|amount| in x and in y (plus half a
// unit of rounding), and so does every point of each curve, so the fill
// cannot change at a pixel farther away than that from the original outline:
// the thickness filter fills exactly as the original there, the hollow filter
// leaves it empty and the white-out filter fills the em box exactly where the
// original's winding number is not 1.

#include "OverlapTestShapes.h"

#include "common/FreeTypeOutline.h"
#include "common/TestSupport.h"
#include "geometry/ContourWalk.h"
#include "geometry/OutlineFilters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

namespace {

using Outline = std::vector<CGlyphPoint>;

// Units per pixel: coarse, since only pixels well away from the outline count.
constexpr double kUnits = 10.0;

struct Frame {
    double left = 0;
    double top = 0;
    int width = 0;
    int height = 0;

    double X(int column) const { return left + (column + 0.5) * kUnits; }
    double Y(int row) const { return top - (row + 0.5) * kUnits; }
};

struct Edge {
    CDBPoint a;
    CDBPoint b;
};

// The outline's segments as straight edges, each curve cut into 16.
std::vector<Edge> Flatten(const Outline& outline)
{
    std::vector<Edge> edges;
    ContourSegmentVisitor visitor;
    visitor.line = [&edges](const CDBPoint& a, const CDBPoint& b) { edges.push_back({a, b}); };
    visitor.curve = [&edges](const CDBPoint& p0, const CDBPoint& p1, const CDBPoint& p2, const CDBPoint& p3) {
        CDBPoint previous = p0;
        for (int i = 1; i <= 16; ++i) {
            const double t = i / 16.0, u = 1 - t;
            const CDBPoint next(u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
                                u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y);
            edges.push_back({previous, next});
            previous = next;
        }
    };
    for (const ContourRange& contour : FindContours(outline))
        WalkContourSegments(outline, contour, visitor);
    return edges;
}

// The winding number at every pixel centre, row by row from the top.
std::vector<int> Winding(const Outline& outline, const Frame& frame)
{
    std::vector<std::vector<std::pair<double, int>>> rows(size_t(frame.height));
    for (const Edge& e : Flatten(outline)) {
        if (e.a.y == e.b.y)
            continue;
        const double lo = std::min(e.a.y, e.b.y), hi = std::max(e.a.y, e.b.y);
        // Rows whose centre y lies in [lo, hi).
        const int first = std::max(0, int(std::ceil((frame.top - hi) / kUnits - 0.5)));
        const int last = std::min(frame.height - 1, int(std::floor((frame.top - lo) / kUnits - 0.5)));
        for (int r = first; r <= last; ++r) {
            const double y = frame.Y(r);
            if (y < lo || y >= hi)
                continue;
            const double x = e.a.x + (y - e.a.y) * (e.b.x - e.a.x) / (e.b.y - e.a.y);
            // Counted from the left: an edge going down there means the pixel lies
            // inside a counter-clockwise contour.
            rows[size_t(r)].push_back({x, e.b.y < e.a.y ? 1 : -1});
        }
    }
    std::vector<int> winding(size_t(frame.width) * size_t(frame.height), 0);
    for (int r = 0; r < frame.height; ++r) {
        auto& crossings = rows[size_t(r)];
        std::sort(crossings.begin(), crossings.end());
        int w = 0;
        size_t next = 0;
        for (int c = 0; c < frame.width; ++c) {
            while (next < crossings.size() && crossings[next].first < frame.X(c))
                w += crossings[next++].second;
            winding[size_t(r) * size_t(frame.width) + size_t(c)] = w;
        }
    }
    return winding;
}

// Chessboard distance in pixels from each pixel to the nearest pixel the
// original outline passes through.
std::vector<int> DistanceToOutline(const Outline& outline, const Frame& frame)
{
    const int big = 1 << 20;
    std::vector<int> d(size_t(frame.width) * size_t(frame.height), big);
    auto at = [&](int c, int r) -> int& { return d[size_t(r) * size_t(frame.width) + size_t(c)]; };
    for (const Edge& e : Flatten(outline)) {
        const double length = std::hypot(e.b.x - e.a.x, e.b.y - e.a.y);
        const int samples = int(length / (kUnits / 4)) + 1;
        for (int i = 0; i <= samples; ++i) {
            const double t = double(i) / samples;
            const int c = int(std::floor((e.a.x + t * (e.b.x - e.a.x) - frame.left) / kUnits));
            const int r = int(std::floor((frame.top - (e.a.y + t * (e.b.y - e.a.y))) / kUnits));
            if (c >= 0 && r >= 0 && c < frame.width && r < frame.height)
                at(c, r) = 0;
        }
    }
    for (int r = 0; r < frame.height; ++r)
        for (int c = 0; c < frame.width; ++c)
            for (auto [dc, dr] : {std::pair{-1, 0}, {-1, -1}, {0, -1}, {1, -1}})
                if (c + dc >= 0 && c + dc < frame.width && r + dr >= 0)
                    at(c, r) = std::min(at(c, r), at(c + dc, r + dr) + 1);
    for (int r = frame.height - 1; r >= 0; --r)
        for (int c = frame.width - 1; c >= 0; --c)
            for (auto [dc, dr] : {std::pair{1, 0}, {1, 1}, {0, 1}, {-1, 1}})
                if (c + dc >= 0 && c + dc < frame.width && r + dr < frame.height)
                    at(c, r) = std::min(at(c, r), at(c + dc, r + dr) + 1);
    return d;
}

// Whether a pixel lies farther than `units` from the original outline, with
// a pixel and a half to spare for the pixel grid and the flattening.
bool Far(int distance, double units)
{
    return (distance - 1.5) * kUnits > units;
}

struct Glyph {
    std::string name;
    Outline outline;
    FilterEmBox box;
    Frame frame;
    std::vector<int> winding;
    std::vector<int> distance;
};

struct Stats {
    int glyphs = 0;
    int skipped = 0;
    std::vector<std::string> failures;

    void Fail(const Glyph& g, const std::string& what) { failures.push_back(g.name + ": " + what); }
};

::testing::AssertionResult WellFormedInRange(const Outline& outline)
{
    for (const CGlyphPoint& p : outline)
        if (p.x < kFilterRangeMin || p.x > kFilterRangeMax || p.y < kFilterRangeMin || p.y > kFilterRangeMax)
            return ::testing::AssertionFailure() << "point out of range";
    return OverlapShapes::IsWellFormed(outline);
}

bool Filled(int winding)
{
    return winding != 0;
}

void CheckResult(const Glyph& g, const std::string& what, const Outline& result, double reach, Stats& stats,
                 const std::function<std::optional<bool>(int original, int column, int row)>& expectFilled)
{
    const ::testing::AssertionResult formed = WellFormedInRange(result);
    if (!formed) {
        stats.Fail(g, what + ": " + formed.message());
        return;
    }
    const std::vector<int> winding = Winding(result, g.frame);
    for (int r = 0; r < g.frame.height; ++r) {
        for (int c = 0; c < g.frame.width; ++c) {
            const size_t i = size_t(r) * size_t(g.frame.width) + size_t(c);
            if (!Far(g.distance[i], reach))
                continue;
            const std::optional<bool> expected = expectFilled(g.winding[i], c, r);
            if (expected && Filled(winding[i]) != *expected) {
                stats.Fail(g, what + ": pixel (" + std::to_string(c) + ", " + std::to_string(r) + ") winding "
                                  + std::to_string(g.winding[i]) + " became " + std::to_string(winding[i]));
                return;
            }
        }
    }
}

void CheckFilteredGlyph(Glyph g, Stats& stats)
{
    if (g.outline.empty())
        return;
    if (!OverlapShapes::IsWellFormed(g.outline)) {
        ++stats.skipped;
        return;
    }
    ++stats.glyphs;
    int minX = 0, maxX = g.box.advance, minY = -g.box.descent, maxY = g.box.ascent;
    for (const CGlyphPoint& p : g.outline) {
        minX = std::min<int>(minX, p.x);
        maxX = std::max<int>(maxX, p.x);
        minY = std::min<int>(minY, p.y);
        maxY = std::max<int>(maxY, p.y);
    }
    // Only pixels inside the frame are compared, so it need not hold the
    // grown results: the glyph and its em box with a little room suffice.
    const double margin = 3 * kUnits;
    g.frame.left = minX - margin;
    g.frame.top = maxY + margin;
    g.frame.width = int((maxX - minX + 2 * margin) / kUnits) + 1;
    g.frame.height = int((maxY - minY + 2 * margin) / kUnits) + 1;
    g.winding = Winding(g.outline, g.frame);
    g.distance = DistanceToOutline(g.outline, g.frame);

    auto same = [](int original, int, int) -> std::optional<bool> { return Filled(original); };
    for (int amount : {5, -5, 100, -100}) {
        Outline result = g.outline;
        if (!ApplyThicknessFilter(result, amount, amount, false, g.box)) {
            stats.Fail(g, "thickness " + std::to_string(amount) + " refused");
            continue;
        }
        CheckResult(g, "thickness " + std::to_string(amount), result, 4 * std::abs(amount) + 1, stats, same);
    }
    for (int amount : {1, -1, 9, -9}) {
        Outline result = g.outline;
        for (CGlyphPoint& p : result)
            p.flags |= PointFlag::Selected;
        if (!ThickenContours(result, amount, amount, true)) {
            stats.Fail(g, "bold/thin " + std::to_string(amount) + " refused");
            continue;
        }
        CheckResult(g, "bold/thin " + std::to_string(amount), result, 4 * std::abs(amount) + 1, stats, same);
    }
    for (int width : {5, 100}) {
        Outline result = g.outline;
        if (!ApplyHollowFilter(result, width, false, g.box)) {
            stats.Fail(g, "hollow " + std::to_string(width) + " refused");
            continue;
        }
        CheckResult(g, "hollow " + std::to_string(width), result, 4 * width + 1, stats,
                    [](int, int, int) -> std::optional<bool> { return false; });
    }
    Outline whiteOut = g.outline;
    if (!ApplyWhiteOutFilter(whiteOut, g.box)) {
        stats.Fail(g, "white-out refused");
        return;
    }
    // Inside the em box (a pixel and a half clear of its edges) the glyph's
    // winding number 1 turns empty and every other number filled; outside it
    // only the glyph's own contours, turned round, remain.
    const Frame& f = g.frame;
    const FilterEmBox box = g.box;
    CheckResult(g, "white-out", whiteOut, 1, stats, [&f, box](int original, int c, int r) -> std::optional<bool> {
        const double x = f.X(c), y = f.Y(r);
        const double clear = 1.5 * kUnits;
        const bool inside = x > clear && x < box.advance - clear && y > -box.descent + clear && y < box.ascent - clear;
        const bool outside = x < -clear || x > box.advance + clear || y < -box.descent - clear || y > box.ascent + clear;
        if (inside)
            return original != 1;
        if (outside)
            return Filled(original);
        return std::nullopt; // on the box's own edge
    });
}

::testing::AssertionResult NoFailures(const Stats& stats)
{
    if (stats.failures.empty())
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    failure << stats.failures.size() << " failures over " << stats.glyphs << " glyphs:";
    for (size_t i = 0; i < stats.failures.size() && i < 40; ++i)
        failure << "\n  " << stats.failures[i];
    return failure;
}

void CheckFace(const FreeTypeOutlineFace& face, const std::string& label, int glyph, Stats& stats)
{
    std::optional<Outline> outline = face.ClosedOutline(glyph);
    if (!outline)
        return;
    const int advance = std::max(face.Advance(glyph), 0);
    CheckFilteredGlyph({label + " glyph " + std::to_string(glyph), std::move(*outline), {advance, 880, 120}, {}, {}, {}},
               stats);
}

TEST(OutlineFiltersCorpus, EveryOutlinedGlyphOfTheSmallFont)
{
    const auto face = FreeTypeOutlineFace::FromFile(FixturePath("aj1-small.otf"), 0);
    ASSERT_TRUE(face.IsOpen());
    Stats stats;
    for (int g = 0; g < face.NumGlyphs(); ++g)
        CheckFace(face, "aj1-small", g, stats);
    EXPECT_GT(stats.glyphs, 500);
    EXPECT_TRUE(NoFailures(stats));
}

TEST(OutlineFiltersCorpus, TwoThousandNotoSansCjkJpGlyphs)
{
    const auto face =
        FreeTypeOutlineFace::FromFile(QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"), 0);
    ASSERT_TRUE(face.IsOpen());
    const int step = face.NumGlyphs() / 2000;
    Stats stats;
    for (int n = 0; n < 2000; ++n)
        CheckFace(face, "Noto", 1 + n * step, stats);
    EXPECT_GT(stats.glyphs, 1900);
    EXPECT_TRUE(NoFailures(stats));
}

} // namespace
