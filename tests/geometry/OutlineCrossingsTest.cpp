#include "OverlapTestShapes.h"

#include "geometry/OutlineCrossings.h"
#include "geometry/OverlapRemovalCrossings.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint16_t S = PointFlag::OnCurveContourStart;
constexpr uint16_t On = PointFlag::OnCurve;
constexpr uint16_t E = PointFlag::OnCurve | PointFlag::ContourEnd;
constexpr uint16_t Off = 0;
constexpr uint16_t OffE = PointFlag::ContourEnd;

// A long thin bar and a box that crosses its bottom edge twice.
const DBOutline barAndBox = {
    {0, 0, S}, {300, 0, On}, {300, 10, On}, {0, 10, E},
    {200, -10, S}, {250, -10, On}, {250, 20, On}, {200, 20, E},
};

TEST(IntersectLineWithOutline, RecordsFollowTheSegmentFromItsStart)
{
    IntersectPointList records;
    IntersectLineWithOutline(barAndBox[0], barAndBox[1], 1, barAndBox, records);
    ASSERT_EQ(records.size(), 2u);
    // Found at x = 250 first (the box's right edge), ordered from A.
    EXPECT_EQ(records[0], CDBPoint(200, 0));
    EXPECT_EQ(records[0].linkIndex, 4); // the closing edge ends at the box's first point
    EXPECT_EQ(records[1], CDBPoint(250, 0));
    EXPECT_EQ(records[1].linkIndex, 6);
    for (const CIntersectPoint& r : records) {
        EXPECT_EQ(r.flags, PointFlag::OnCurve);
        EXPECT_EQ(r.marks, IntersectMark::Crossing);
        EXPECT_EQ(r.sourceIndex, -1);
    }
    EXPECT_NE(records[0].crossingNumber, records[1].crossingNumber);
}

TEST(IntersectLineWithOutline, NothingForAnIndexOutsideTheOutline)
{
    IntersectPointList records;
    IntersectLineWithOutline({0, 0}, {300, 0}, barAndBox.size(), barAndBox, records);
    EXPECT_TRUE(records.empty());
}

TEST(IntersectLineWithOutline, CrossingOfACurveCarriesItsParameter)
{
    // A bar whose top is an arch, and a vertical edge through the arch.
    const DBOutline outline = {
        {15, -10, S}, {15, 40, E},
        {0, 0, S}, {0, 20, Off}, {30, 20, Off}, {30, 0, E},
    };
    IntersectPointList records;
    IntersectLineWithOutline(outline[0], outline[1], 1, outline, records);
    // The arch at x = 15, and the arch's closing baseline.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], CDBPoint(15, 0));
    EXPECT_EQ(records[0].marks, IntersectMark::Crossing);
    EXPECT_EQ(records[1], CDBPoint(15, 15));
    EXPECT_EQ(records[1].marks, IntersectMark::Crossing | IntersectMark::OtherCurve);
    EXPECT_NEAR(records[1].otherParam, 0.5, 1e-12);
    EXPECT_EQ(records[1].linkIndex, 4);
}

// Two contours that touch at a point where the closing segment of one and a
// curve of the other end (and where the segments after them start, meeting
// neither): the crossing found there must lie on that point as exactly as
// the walk compares places, at any size, or the records there stand for two
// places a hair apart.
TEST(IntersectLineWithOutline, CrossingWhereALineAndACurveEndTogetherLiesOnTheirPoint)
{
    for (const double scale : {1.0, 16.0}) {
        DBOutline outline = ToDBOutline(OverlapShapes::TouchingHoles());
        for (CDBGlyphPoint& p : outline) {
            p.x *= scale;
            p.y *= scale;
        }
        IntersectPointList records;
        IntersectLineWithOutline(outline[4], outline[0], 5, outline, records);
        ASSERT_EQ(records.size(), 1u) << scale;
        EXPECT_EQ(records[0], outline[0]) << scale << ": " << records[0].x - outline[0].x << ", "
                                          << records[0].y - outline[0].y << " off";
        EXPECT_EQ(records[0].marks, IntersectMark::Crossing | IntersectMark::OtherCurve);
    }
}

TEST(IntersectCurveWithOutline, CrossingsWithLinesInCurveOrder)
{
    const DBOutline outline = {
        {0, 0, S}, {0, 20, Off}, {30, 20, Off}, {30, 0, E},
        {14, 5, S}, {16, 5, On}, {16, 30, On}, {14, 30, E},
    };
    const CubicCurve arch{outline[0], outline[1], outline[2], outline[3]};
    IntersectPointList records;
    IntersectCurveWithOutline(arch, 3, outline, records);
    // The closing baseline meets the arch only at its ends: no record.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_NEAR(records[0].x, 14, 1e-9);
    EXPECT_EQ(records[0].linkIndex, 4);
    EXPECT_NEAR(records[1].x, 16, 1e-9);
    EXPECT_EQ(records[1].linkIndex, 6);
    EXPECT_LT(records[0].ownParam, records[1].ownParam);
    EXPECT_EQ(records[0].marks, IntersectMark::Crossing | IntersectMark::OwnCurve);
}

// A box whose lower left corner is (1, 0), and curves that come to it from
// the left. One passes 7.8e-7 above the corner (x = 300 t, y = 21 t^3): it crosses the edge that ends
// there, and not the edge that starts there, so the crossing is its own.
// One passes through the corner: the edge from it finds the crossing, once.
TEST(IntersectCurveWithOutline, CurveNearAnotherContoursCornerCrossesItOnce)
{
    struct CornerCase {
        const char* name;
        CubicCurve curve;
        std::vector<CDBPoint> crossings; // in the curve's order
        std::vector<int32_t> links;
    };
    const CornerCase cases[] = {
        {"grazing above the corner", {{0, 0}, {100, 0}, {200, 0}, {300, 21}}, {{1, 21 / 27e6}, {10, 21 / 27e3}}, {5, 7}},
        {"through the corner", {{0, -1}, {1, 0}, {2, 1}, {3, 2}}, {{1, 0}}, {6}},
    };
    for (const CornerCase& c : cases) {
        const DBOutline outline = {
            {c.curve.p0.x, c.curve.p0.y, S}, {c.curve.p1.x, c.curve.p1.y, Off}, {c.curve.p2.x, c.curve.p2.y, Off},
            {c.curve.p3.x, c.curve.p3.y, E},
            {1, 10, S}, {1, 0, On}, {10, 0, On}, {10, 10, E},
        };
        IntersectPointList records;
        IntersectCurveWithOutline(c.curve, 3, outline, records);
        ASSERT_EQ(records.size(), c.crossings.size()) << c.name;
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_NEAR(records[i].x, c.crossings[i].x, 1e-6) << c.name;
            EXPECT_NEAR(records[i].y, c.crossings[i].y, 1e-8) << c.name;
            EXPECT_EQ(records[i].linkIndex, c.links[i]) << c.name;
        }
    }
}

TEST(IntersectCurveWithOutline, CurvesSharingOnlyEndsGiveNoRecord)
{
    const DBOutline lens = {
        {0, 0, S}, {0, 20, Off}, {30, 20, Off}, {30, 0, On}, {30, -20, Off}, {0, -20, OffE},
    };
    IntersectPointList records;
    IntersectCurveWithOutline({lens[0], lens[1], lens[2], lens[3]}, 3, lens, records);
    EXPECT_TRUE(records.empty());
}

TEST(IntersectCurveWithOutline, LoopGivesOneSelfCrossingRecord)
{
    const DBOutline outline = {{0, 0, S}, {30, 20, Off}, {-10, 20, Off}, {20, 0, E}};
    IntersectPointList records;
    IntersectCurveWithOutline({outline[0], outline[1], outline[2], outline[3]}, 3, outline, records);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].linkIndex, 2);
    EXPECT_LT(records[0].ownParam, records[0].otherParam);
    EXPECT_EQ(records[0].marks, IntersectMark::Crossing | IntersectMark::OwnCurve);
}

TEST(CrossingCounter, NumbersNeverRepeat)
{
    const int32_t a = NextCrossingNumber();
    const int32_t b = NextCrossingNumber();
    EXPECT_GT(a, 0);
    EXPECT_EQ(b, a + 1);
}

} // namespace

namespace {

// The bar and box again, with a square far away between them in the outline.
const DBOutline barFarSquareAndBox = {
    {0, 0, S},      {300, 0, On},     {300, 10, On},    {0, 10, E},
    {1000, 0, S},   {1100, 0, On},    {1100, 100, On},  {1000, 100, E},
    {200, -10, S},  {250, -10, On},   {250, 20, On},    {200, 20, E},
};

TEST(OutlineCrossingSearch, ContoursOutOfReachArePassedOverTheRestStillCrossed)
{
    OutlineCrossingSearch search(barFarSquareAndBox);
    const auto* square = search.SpanAt(4);
    ASSERT_NE(square, nullptr);
    EXPECT_TRUE(square->passable);
    EXPECT_EQ(square->next, 8u);
    EXPECT_EQ(search.SpanAt(5), nullptr);

    IntersectPointList records;
    search.IntersectLine(barFarSquareAndBox[0], barFarSquareAndBox[1], 1, records);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], CDBPoint(200, 0));
    EXPECT_EQ(records[0].linkIndex, 8);
    EXPECT_EQ(records[1], CDBPoint(250, 0));
    EXPECT_EQ(records[1].linkIndex, 10);
}

TEST(OutlineCrossingSearch, AContourWhoseCurveReadsIntoTheNextIsWalkedThrough)
{
    // The second contour's last curve has no end point of its own: its walk
    // takes the next contour's first point, so it cannot be passed over.
    const DBOutline outline = {
        {0, 0, S},    {300, 0, On},  {300, 10, On}, {0, 10, E},
        {1000, 0, S}, {1100, 0, On}, {1100, 50, Off}, {1000, 50, Off},
        {200, -10, S}, {250, -10, On}, {250, 20, On}, {200, 20, E},
    };
    OutlineCrossingSearch search(outline);
    ASSERT_NE(search.SpanAt(4), nullptr);
    EXPECT_FALSE(search.SpanAt(4)->passable);
    EXPECT_TRUE(search.SpanAt(8)->passable);
}

// Twins are found by their shared number however far apart the numbers of
// one outline lie; a crossing left without its twin links to none.
TEST(LinkCrossingPartners, TwinsLinkWhateverTheirNumbers)
{
    const struct {
        const char* name;
        int32_t first, second, orphan;
    } cases[] = {
        {"numbers in a row", 7, 8, 9},
        {"numbers far apart", 7, 2000000000, -5},
    };
    for (const auto& c : cases) {
        auto crossing = [](int32_t number) {
            CIntersectPoint r(CDBGlyphPoint(0, 0, On));
            r.marks = IntersectMark::Crossing;
            r.crossingNumber = number;
            r.linkIndex = 99; // left over from before
            return r;
        };
        CIntersectPoint plain(CDBGlyphPoint(1, 1, On));
        plain.crossingNumber = c.first;
        IntersectPointList records{crossing(c.first), plain, crossing(c.second), crossing(c.orphan),
                                   crossing(c.first), crossing(c.second)};
        LinkCrossingPartners(records);
        EXPECT_EQ(records[0].linkIndex, 4) << c.name;
        EXPECT_EQ(records[4].linkIndex, 0) << c.name;
        EXPECT_EQ(records[2].linkIndex, 5) << c.name;
        EXPECT_EQ(records[5].linkIndex, 2) << c.name;
        EXPECT_EQ(records[3].linkIndex, -1) << c.name;
        EXPECT_EQ(records[1].linkIndex, -1) << c.name; // not a crossing: untouched
    }
}

} // namespace
