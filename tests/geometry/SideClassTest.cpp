#include "OverlapTestShapes.h"

#include "common/FreeTypeOutline.h"
#include "common/TestSupport.h"
#include "geometry/CubicBezier.h"
#include "geometry/OutlineRebuild.h"
#include "geometry/OverlapRemoval.h"
#include "geometry/OverlapRemovalCrossings.h"
#include "geometry/OverlapRemovalRecords.h"
#include "geometry/SideClass.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace {

using namespace OverlapShapes;

IntersectPointList Records(const Outline& outline)
{
    IntersectPointList records;
    for (const CGlyphPoint& p : outline)
        records.emplace_back(CDBGlyphPoint(p));
    return records;
}

std::vector<int32_t> Classes(const IntersectPointList& records)
{
    std::vector<int32_t> classes;
    for (const CIntersectPoint& r : records)
        classes.push_back(r.sideClass);
    return classes;
}

TEST(IsPointInsideCrossingOutline, NonZeroWindingAlongEitherRay)
{
    const IntersectPointList same = Records(Join({Rect(0, 0, 100, 100), Rect(50, 50, 150, 150)}));
    const IntersectPointList hole = Records(Join({Rect(0, 0, 100, 100), Rect(25, 25, 75, 75, false)}));
    const struct {
        const char* name;
        const IntersectPointList& records;
        double x, y;
        bool inside;
    } cases[] = {
        {"inside one square", same, 10, 10, true},
        {"inside both squares", same, 75, 75, true},
        {"outside both", same, 120, 10, false},
        {"inside the hole", hole, 50, 50, false},
        {"between hole and outline", hole, 10, 50, true},
        // Rays level with corners of the squares.
        {"level with a vertex", same, 200, 50, false},
        {"level with a vertex, inside", same, 120, 50.5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsPointInsideCrossingOutline(c.x, c.y, true, c.records), c.inside);
        EXPECT_EQ(IsPointInsideCrossingOutline(c.x, c.y, false, c.records), c.inside);
    }
}

// The winding number at (x, y) counted over every edge of the outline
// flattened as the classification flattens it (curves in 40 pieces), along a
// ray to the left (horizontal) or downwards: no index, nothing skipped.
int WindingOverEveryEdge(const Outline& outline, double x, double y, bool horizontal)
{
    auto at = [&](size_t i) { return CDBPoint(outline[i].x, outline[i].y); };
    int winding = 0;
    size_t first = 0;
    for (size_t last = 0; last < outline.size(); ++last) {
        if (!outline[last].HasFlag(PointFlag::ContourEnd))
            continue;
        std::vector<CDBPoint> line{at(first)};
        for (size_t j = first + 1; j <= last;) {
            if (outline[j].IsOnCurve()) {
                line.push_back(at(j++));
                continue;
            }
            const bool closes = j + 1 == last;
            std::array<CDBPoint, 41> flat;
            FlattenCubicBezier(line.back(), at(j), at(j + 1), closes ? at(first) : at(j + 2), flat);
            line.insert(line.end(), flat.begin() + 1, flat.end());
            j += closes ? 2 : 3;
        }
        line.push_back(at(first));
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            const CDBPoint& p = line[i];
            const CDBPoint& q = line[i + 1];
            const double pa = horizontal ? p.y : p.x, qa = horizontal ? q.y : q.x;
            const double across = horizontal ? y : x;
            if ((pa > across) == (qa > across))
                continue;
            const double pl = horizontal ? p.x : p.y, ql = horizontal ? q.x : q.y;
            if (pl + (across - pa) / (qa - pa) * (ql - pl) < (horizontal ? x : y))
                winding += pa > qa ? 1 : -1;
        }
        first = last + 1;
    }
    return winding;
}

// The inside test finds the edges a ray may cross through boxes (the first
// tests of a direction) and then through bands; on real glyphs (two
// different glyphs laid over each other, curves and long straight stems)
// both must agree with counting every edge, at points all over the box.
TEST(IsPointInsideCrossingOutline, AgreesWithCountingEveryEdgeOnOverlaidGlyphs)
{
    const auto face = FreeTypeOutlineFace::FromFile(FixturePath("aj1-small.otf"), 0);
    ASSERT_TRUE(face.IsOpen());
    std::mt19937 random(79);
    std::uniform_real_distribution<double> coordinate(-150.0, 1150.0);
    int compared = 0;
    for (int g = 1; g + 1 < face.NumGlyphs(); g += 7) {
        const std::optional<Outline> a = face.ClosedOutline(g);
        const std::optional<Outline> b = face.ClosedOutline(g + 1);
        if (!a || !b || a->empty() || b->empty())
            continue;
        const Outline both = Join({*a, Moved(*b, 13, -7)});
        const IntersectPointList records = Records(both);
        const CrossingOutlineArea area(records);
        for (int probe = 0; probe < 200; ++probe) {
            const double x = coordinate(random), y = coordinate(random) - 120.0;
            for (const bool horizontal : {true, false}) {
                ASSERT_EQ(area.Contains(x, y, horizontal), WindingOverEveryEdge(both, x, y, horizontal) != 0)
                    << "glyph " << g << " at " << x << ", " << y << (horizontal ? " horizontal" : " vertical");
            }
        }
        ++compared;
    }
    EXPECT_GT(compared, 20);
}

TEST(ClassifyOutlineSegments, ClassesFollowTheFilledSides)
{
    using namespace SideClassValue;
    const struct {
        const char* name;
        Outline outline;
        std::vector<int32_t> classes;
    } cases[] = {
        {"counter-clockwise square", Rect(0, 0, 100, 100), {LeftFilled, LeftFilled, LeftFilled, LeftFilled}},
        {"clockwise square", Rect(0, 0, 100, 100, false), {RightFilled, RightFilled, RightFilled, RightFilled}},
        {"square inside a square of the same direction",
         Join({Rect(0, 0, 300, 300), Rect(100, 100, 200, 200)}),
         {LeftFilled, LeftFilled, LeftFilled, LeftFilled, BothFilled, BothFilled, BothFilled, BothFilled}},
        // The hole's edges have the filled ring on their left too.
        {"hole", Join({Rect(0, 0, 300, 300), Rect(100, 100, 200, 200, false)}),
         std::vector<int32_t>(8, LeftFilled)},
        {"zero-length piece takes the class before it",
         Join({Rect(0, 0, 300, 300), {{400, 0, S}, {400, 100, On}, {400, 100, On}, {500, 100, E}}}),
         {LeftFilled, LeftFilled, LeftFilled, LeftFilled, RightFilled, RightFilled, RightFilled, RightFilled}},
        {"curve: its control points and end share its class", Circle(0, 0, 100),
         std::vector<int32_t>(12, LeftFilled)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IntersectPointList records = Records(c.outline);
        ClassifyOutlineSegments(records);
        EXPECT_EQ(Classes(records), c.classes);
    }
}

// The class each piece of a classified record list should have, asked of
// the area's probes for that piece alone (a straight piece at a quarter, half
// and three quarters of its length, a curve at its middle), against the class
// the classification gave it. Pieces shorter than `shortest` are left out.
struct PieceCheck {
    int compared = 0;
    std::vector<std::string> wrong;
};

PieceCheck CheckPiecesAgainstProbes(const IntersectPointList& records, double shortest)
{
    PieceCheck check;
    const CrossingOutlineArea area(records);
    const RecordContours contours(records);
    for (size_t i = 0; i < records.size(); ++i) {
        const size_t before = contours.Previous(i);
        if (!records[before].IsOnCurve())
            continue;
        int32_t expected = 0;
        if (records[i].IsOnCurve()) {
            if (std::hypot(records[i].x - records[before].x, records[i].y - records[before].y) < shortest)
                continue;
            expected = area.ClassifyLineSide(records[before], records[i]);
        } else {
            const size_t c2 = contours.Next(i);
            const CubicPowerForm curve(records[before], records[i], records[c2], records[contours.Next(c2)]);
            const CDBPoint slope = curve.Slope(0.5);
            if (std::hypot(slope.x, slope.y) < shortest)
                continue;
            expected = area.ClassifyCurveSide(curve.At(0.5), slope);
            if (records[c2].sideClass != records[i].sideClass)
                check.wrong.push_back("controls differ at " + std::to_string(i));
        }
        ++check.compared;
        if (records[i].sideClass != expected) {
            check.wrong.push_back("record " + std::to_string(i) + ": " + std::to_string(records[i].sideClass)
                                  + " instead of " + std::to_string(expected));
        }
    }
    return check;
}

IntersectPointList ClassifiedCrossingRecords(const Outline& outline)
{
    IntersectPointList records;
    const DBOutline contours = SplitOutlineIntoContours(ToDBOutline(outline));
    EXPECT_NE(CollectOutlineIntersections(contours, records), CrossingSearch::TooComplex);
    return records;
}

// Between crossings the classes are handed on from one stretch of a contour
// to the next by the crossing's direction; every piece must still get the
// class its own probes give, whichever way the crossing contour runs.
TEST(ClassifyOutlineSegments, CrossingsHandOnTheClassesOfThePiecesBeyond)
{
    using namespace SideClassValue;
    const struct {
        const char* name;
        Outline outline;
    } cases[] = {
        {"two squares of one direction", Join({Rect(0, 0, 200, 200), Rect(100, 100, 300, 300)})},
        {"squares of opposite directions", Join({Rect(0, 0, 200, 200), Rect(100, 100, 300, 300, false)})},
        {"a bar across a square", Join({Rect(0, 0, 300, 300), Rect(-100, 100, 400, 200)})},
        {"a bar across a square, against it", Join({Rect(0, 0, 300, 300), Rect(-100, 100, 400, 200, false)})},
        {"three squares in a row", Join({Rect(0, 0, 200, 200), Rect(100, 50, 300, 250), Rect(250, 0, 400, 300)})},
        {"bow tie", {{0, 0, S}, {200, 200, On}, {200, 0, On}, {0, 200, E}}},
        {"circles", Join({Circle(0, 0, 100), Circle(120, 0, 100), Circle(60, 80, 100)})},
        {"circle across a square", Join({Rect(0, 0, 200, 200), Circle(200, 100, 60)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PieceCheck check = CheckPiecesAgainstProbes(ClassifiedCrossingRecords(c.outline), 1e-3);
        EXPECT_GT(check.compared, 4);
        EXPECT_TRUE(check.wrong.empty()) << ::testing::PrintToString(check.wrong);
    }
    // The part of a square inside one running against it has the filled
    // area on its right only.
    const IntersectPointList opposite = ClassifiedCrossingRecords(
        Join({Rect(0, 0, 200, 200), Rect(100, 100, 300, 300, false)}));
    const auto inside = std::find_if(opposite.begin(), opposite.end(),
                                     [](const CIntersectPoint& r) { return r == CDBPoint(200, 200); });
    ASSERT_NE(inside, opposite.end());
    EXPECT_EQ(inside->sideClass, RightFilled);
}

// The same on real glyphs drawn over a moved copy of themselves and over the
// next glyph: many crossings, curves split at them, stretches of every length.
TEST(ClassifyOutlineSegments, CrossingsHandOnTheClassesOnOverlaidGlyphs)
{
    const auto face = FreeTypeOutlineFace::FromFile(FixturePath("aj1-small.otf"), 0);
    ASSERT_TRUE(face.IsOpen());
    int compared = 0;
    for (int g = 1; g + 1 < face.NumGlyphs(); g += 2) {
        const std::optional<Outline> a = face.ClosedOutline(g);
        const std::optional<Outline> b = face.ClosedOutline(g + 1);
        if (!a || !b || a->empty() || b->empty())
            continue;
        for (const Outline& both : {Join({*a, Moved(*a, 37, -23)}), Join({*a, Moved(*b, 13, -7)})}) {
            const PieceCheck check = CheckPiecesAgainstProbes(ClassifiedCrossingRecords(both), 0.5);
            compared += check.compared;
            ASSERT_TRUE(check.wrong.empty()) << "glyph " << g << ": " << ::testing::PrintToString(check.wrong);
        }
    }
    EXPECT_GT(compared, 5000);
}

// Glyphs of Noto Sans CJK JP with a contour that another edge runs along
// all the way: beside it the winding numbers differ by two, and what its
// crossings with the moved copy hand on to the copy's contours must not take
// them to differ by one.
TEST(ClassifyOutlineSegments, DoubledContourHandsOnNoWrongClasses)
{
    const auto face = FreeTypeOutlineFace::FromFile(
        QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"), 0);
    ASSERT_TRUE(face.IsOpen());
    for (const int g : {50369, 55969}) {
        const std::optional<Outline> glyph = face.ClosedOutline(g);
        ASSERT_TRUE(glyph && !glyph->empty());
        const PieceCheck check =
            CheckPiecesAgainstProbes(ClassifiedCrossingRecords(Join({*glyph, Moved(*glyph, 37, -23)})), 0.5);
        EXPECT_GT(check.compared, 50);
        EXPECT_TRUE(check.wrong.empty()) << "glyph " << g << ": " << ::testing::PrintToString(check.wrong);
    }
}

TEST(RebuildOutlineFromIntersections, WalksOnlyPiecesFilledOnOneSide)
{
    // A clockwise square alone is walked backwards, so that it comes out
    // counter-clockwise; the inner square of the same direction is skipped.
    IntersectPointList records = Records(Join({Rect(0, 0, 300, 300, false), Rect(100, 100, 200, 200, false)}));
    ClassifyOutlineSegments(records);
    DBOutline outline;
    RebuildOutlineFromIntersections(records, outline);
    ASSERT_EQ(outline.size(), 4u);
    EXPECT_EQ(outline[0].flags, S);
    EXPECT_EQ(outline[3].flags, E);
    EXPECT_EQ(outline[0], CDBPoint(0, 0));
    EXPECT_EQ(outline[1], CDBPoint(300, 0));
    EXPECT_EQ(outline[2], CDBPoint(300, 300));
    EXPECT_EQ(outline[3], CDBPoint(0, 300));
}

TEST(RemoveCrossingSlivers, FlatArcBetweenTwoNearCrossingsGoesAndLinksStayTrue)
{
    auto crossing = [](double x, double y, int32_t number, int32_t link) {
        CIntersectPoint r(CDBGlyphPoint(x, y, On));
        r.marks = IntersectMark::Crossing;
        r.crossingNumber = number;
        r.linkIndex = link;
        return r;
    };
    auto point = [](double x, double y, uint16_t flags) { return CIntersectPoint(CDBGlyphPoint(x, y, flags)); };
    IntersectPointList records = {
        point(0, 0, S),   crossing(50, 0, 901, 7), crossing(50.000002, 0, 902, 8), point(100, 0, On),
        point(100, 100, On), point(0, 100, E),
        point(50, -50, S), crossing(50, 0, 901, 1), crossing(50.000002, 0, 902, 2), point(80, 50, On),
        point(60, -50, E),
    };
    RemoveCrossingSlivers(records);
    ASSERT_EQ(records.size(), 9u);
    // Both records of the second crossing are gone; the first crossing's
    // records still name each other although the list shifted.
    EXPECT_EQ(records[1].crossingNumber, 901);
    EXPECT_EQ(records[6].crossingNumber, 901);
    EXPECT_EQ(records[1].linkIndex, 6);
    EXPECT_EQ(records[6].linkIndex, 1);
    EXPECT_TRUE(records[4].HasFlag(PointFlag::ContourEnd));
    EXPECT_TRUE(records[5].HasFlag(PointFlag::ContourStart));
}

// Inside tests near the origin count most crossings from the edges' spans
// alone; far from it (beyond 4096 units) every edge is examined. Real glyphs
// drawn over a moved copy of themselves must get the same side classes at
// their place and moved far away.
TEST(ClassifyOutlineSegments, SameClassesFarFromTheOrigin)
{
    auto classesAt = [](IntersectPointList records, double dx, double dy) {
        for (CIntersectPoint& r : records) {
            r.x += dx;
            r.y += dy;
            r.sideClass = 0;
            r.marks &= ~IntersectMark::SideCopied;
        }
        ClassifyOutlineSegments(records);
        return Classes(records);
    };
    const auto face = FreeTypeOutlineFace::FromFile(FixturePath("aj1-small.otf"), 0);
    ASSERT_TRUE(face.IsOpen());
    int compared = 0;
    Outline glyph;
    for (int g = 0; g < face.NumGlyphs(); g += 3) {
        if (!face.Outline(g, glyph) || glyph.empty())
            continue;
        IntersectPointList records;
        const DBOutline contours = SplitOutlineIntoContours(ToDBOutline(Join({glyph, Moved(glyph, 37, -23)})));
        if (CollectOutlineIntersections(contours, records) == CrossingSearch::TooComplex)
            continue;
        ++compared;
        EXPECT_EQ(classesAt(records, 0, 0), classesAt(records, 8192, -8192)) << "glyph " << g;
    }
    EXPECT_GT(compared, 150);
}

} // namespace
