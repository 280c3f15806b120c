// Blending two outlines: which point sequences are paired, the arithmetic of
// one point, and the output name proposed for a rate.

#include "common/TestSupport.h"
#include "exchange/OutlineBlend.h"

#include <vector>

namespace {

using Outline = std::vector<CGlyphPoint>;

constexpr uint16_t kStart = PointFlag::OnCurve | PointFlag::ContourStart;
constexpr uint16_t kOn = PointFlag::OnCurve;
constexpr uint16_t kEnd = PointFlag::OnCurve | PointFlag::ContourEnd;

// A closed box of straight lines from (x0, y0) to (x1, y1), counter-clockwise,
// starting at its `first` corner (0 bottom-left, 1 bottom-right, ...).
Outline Box(int x0, int y0, int x1, int y1, int first = 0)
{
    const CGlyphPoint corners[] = {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}};
    Outline box;
    for (int i = 0; i < 4; ++i) {
        CGlyphPoint p = corners[(first + i) % 4];
        p.flags = i == 0 ? kStart : i == 3 ? kEnd : kOn;
        box.push_back(p);
    }
    return box;
}

// A triangle with one curve: on, control, control, on, on.
Outline Curved(int dx)
{
    return {{dx, 0, kStart}, {dx + 50, 80, 0}, {dx + 100, 80, 0}, {dx + 150, 0, kOn}, {dx + 75, -60, kEnd}};
}

Outline Joined(Outline a, const Outline& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(BlendPairChoice, RefusesDifferentCountsAndEmptyOutlines)
{
    EXPECT_EQ(ChooseBlendPair(Box(0, 0, 10, 10), Curved(0), false).status, BlendPairStatus::DifferentCounts);
    EXPECT_EQ(ChooseBlendPair(Box(0, 0, 10, 10), Curved(0), true).status, BlendPairStatus::DifferentCounts);
    EXPECT_EQ(ChooseBlendPair({}, {}, false).status, BlendPairStatus::NoPoints);
}

TEST(BlendPairChoice, StoredOrderIsKeptWithoutFixOrderEvenWhenStartsDiffer)
{
    // Both boxes consist of on-curve points only, so the flags correspond in
    // the stored order although font 2's box starts at another corner.
    const Outline one = Box(100, 0, 500, 700, 0);
    const Outline two = Box(140, 0, 540, 690, 2);
    const BlendPair pair = ChooseBlendPair(one, two, false);
    ASSERT_EQ(pair.status, BlendPairStatus::Chosen);
    EXPECT_EQ(pair.second, two);
    EXPECT_EQ(pair.first, one);
}

TEST(BlendPairChoice, FixOrderBringsTheContoursIntoANormalFormFirst)
{
    const Outline one = Box(100, 0, 500, 700, 0);
    const Outline two = Box(140, 0, 540, 690, 2);
    const BlendPair pair = ChooseBlendPair(one, two, true);
    ASSERT_EQ(pair.status, BlendPairStatus::Chosen);
    // Mode 0: every contour starts at its lowest (then leftmost) on-curve point.
    EXPECT_EQ(pair.first.front().x, 100);
    EXPECT_EQ(pair.second.front().x, 140);
    EXPECT_EQ(pair.second.front().y, 0);
    EXPECT_EQ(pair.second[2], CGlyphPoint(540, 690, kOn));
}

TEST(BlendPairChoice, ContoursInAnotherOrderArePairedThroughTheNormalForm)
{
    // Font 2 stores the curved contour first: the stored flags differ, the
    // sorted contours correspond, with or without fix-order.
    const Outline one = Joined(Box(0, 0, 400, 400), Curved(50));
    const Outline two = Joined(Curved(60), Box(0, 0, 420, 410));
    for (const bool fixOrder : {false, true}) {
        const BlendPair pair = ChooseBlendPair(one, two, fixOrder);
        ASSERT_EQ(pair.status, BlendPairStatus::Chosen) << fixOrder;
        EXPECT_EQ(pair.first.size(), one.size());
        for (size_t i = 0; i < pair.first.size(); ++i)
            EXPECT_EQ(pair.first[i].flags, pair.second[i].flags) << i;
    }
}

TEST(BlendPairChoice, DifferentKindsAreRefusedInEveryOrder)
{
    // The same point count, but font 2 has three lines where font 1 has a curve.
    Outline two = Curved(0);
    two[1].flags = kOn;
    two[2].flags = kOn;
    for (const bool fixOrder : {false, true})
        EXPECT_EQ(ChooseBlendPair(Curved(0), two, fixOrder).status, BlendPairStatus::DifferentKinds) << fixOrder;
}

TEST(BlendPairChoice, SmoothMarksDoNotCountAndAreCleared)
{
    Outline one = Curved(0);
    one[3].flags |= PointFlag::Smooth;
    const BlendPair pair = ChooseBlendPair(one, Curved(10), false);
    ASSERT_EQ(pair.status, BlendPairStatus::Chosen);
    EXPECT_EQ(pair.first[3].flags, kOn);
}

TEST(BlendPairChoice, OpenContoursAreNotLostToANormalForm)
{
    // An unfinished last contour drops out of a normal form; with mismatching
    // stored flags nothing that keeps all points corresponds.
    Outline one = Joined(Box(0, 0, 10, 10), {{0, 0, kStart}, {5, 5, kOn}});
    Outline two = Joined({{0, 0, kStart}, {5, 5, kOn}}, Box(0, 0, 10, 10));
    EXPECT_EQ(ChooseBlendPair(one, two, true).status, BlendPairStatus::DifferentKinds);
}

TEST(BlendArithmetic, RatesBetweenAndBeyondTheTwoFonts)
{
    struct Case {
        double rate;
        int x, y;
    } const cases[] = {{50, 120, 695}, {-25, 90, 703}, {0, 100, 700}, {100, 140, 690}, {300, 220, 670},
                       {-300, -20, 730}};
    for (const Case& c : cases) {
        BlendPair pair{BlendPairStatus::Chosen, {{100, 700, kStart}}, {{140, 690, kStart}}};
        const Outline blended = BlendPoints(pair, c.rate, 1.0);
        ASSERT_EQ(blended.size(), 1u);
        EXPECT_EQ(blended[0], CGlyphPoint(c.x, c.y, kStart)) << c.rate;
    }
}

TEST(BlendArithmetic, HalvesRoundAwayFromZeroAndFarValuesAreHeld)
{
    EXPECT_EQ(BlendCoordinate(700, 690, -25, 1.0), 703); // 702.5
    EXPECT_EQ(BlendCoordinate(-700, -690, -25, 1.0), -703);
    EXPECT_EQ(BlendCoordinate(1, 2, 50, 1.0), 2);
    EXPECT_EQ(BlendCoordinate(-1, -2, 50, 1.0), -2);
    EXPECT_EQ(BlendCoordinate(100, 140, 50, 2.0), 240);
    EXPECT_EQ(BlendCoordinate(30000, -30000, -300, 1.0), 32767);
    EXPECT_EQ(BlendCoordinate(-30000, 30000, -300, 1.0), -32768);
}

TEST(BlendArithmetic, FlagsAreFontOnesPlusTheExtra)
{
    BlendPair pair{BlendPairStatus::Chosen, Curved(0), Curved(20)};
    const Outline blended = BlendPoints(pair, 50, 1.0, PointFlag::Selected);
    ASSERT_EQ(blended.size(), pair.first.size());
    for (size_t i = 0; i < blended.size(); ++i) {
        EXPECT_EQ(blended[i].flags, pair.first[i].flags | PointFlag::Selected);
        EXPECT_EQ(blended[i].x, pair.first[i].x + 10);
    }
}

TEST(MiddleFileNames, RateSignAndTruncatedValue)
{
    struct Case {
        const char* font1;
        double rate;
        bool gaiji;
        const char* name;
    } const cases[] = {
        {"/f/Light.otf", 50.7, false, "Light_P50.otf"}, {"/f/Light.otf", -0.4, false, "Light_M0.otf"},
        {"/f/Light.otf", 0, false, "Light_P0.otf"},     {"/f/Light.otf", -25.9, false, "Light_M25.otf"},
        {"/f/g.KVL", 300, true, "g_P300.tte"},         {"/f.d/a.b.otf", 1, false, "a.b_P1.otf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MiddleFileName(QString::fromUtf8(c.font1), c.rate, c.gaiji), QString::fromUtf8(c.name)) << c.name;
    EXPECT_TRUE(IsGaijiOutputPath(QStringLiteral("/x/a.Kvl")));
    EXPECT_FALSE(IsGaijiOutputPath(QStringLiteral("/x/a.otf")));
    EXPECT_FALSE(IsGaijiOutputPath(QStringLiteral("/x.kvl/a")));
}

} // namespace
