// The lasso cut on small outlines whose pieces are known: what goes to the
// piece, what stays, and the shape of the two outputs.

#include "OverlapTestShapes.h"

#include "geometry/ContourWalk.h"
#include "geometry/CutGlyphFreeSelect.h"
#include "geometry/LassoCutList.h"

#include <QPoint>

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

namespace {

using namespace OverlapShapes;
using Lasso = std::vector<QPoint>;

Lasso CircleLasso(int cx, int cy, int r, int points = 48)
{
    Lasso lasso;
    for (int i = 0; i < points; ++i) {
        const double a = 2 * std::numbers::pi * i / points;
        lasso.emplace_back(cx + static_cast<int>(std::lround(r * std::cos(a))),
                           cy + static_cast<int>(std::lround(r * std::sin(a))));
    }
    return lasso;
}

struct Cut {
    CutResult result;
    Outline piece;
    Outline remainder;
};

Cut DoCut(const Outline& glyph, const Lasso& lasso)
{
    Cut cut;
    CCutGlyphFreeSelect cutter;
    cut.result = cutter.DoCutGlyphFreeSelect(glyph, lasso, cut.piece, cut.remainder);
    return cut;
}

::testing::AssertionResult WellFormedPieces(const Cut& cut)
{
    for (const Outline* o : {&cut.piece, &cut.remainder}) {
        if (!IsOutlineWellFormed(*o))
            return ::testing::AssertionFailure() << "IsOutlineWellFormed fails";
        const auto formed = IsWellFormed(*o);
        if (!formed)
            return formed;
    }
    return ::testing::AssertionSuccess();
}

TEST(LassoCut, LassoMeetingNoContourLeavesTheOutlineWhole)
{
    const Outline glyph = Join({Rect(0, 0, 100, 100), Circle(500, 500, 80)});
    const Cut cut = DoCut(glyph, CircleLasso(2000, 2000, 100));
    EXPECT_EQ(cut.result, CutResult::Nothing);
    EXPECT_EQ(cut.remainder, glyph);
    EXPECT_TRUE(cut.piece.empty());
}

TEST(LassoCut, TooShortLassoOrEmptyOutlineCutsNothing)
{
    EXPECT_EQ(DoCut(Rect(0, 0, 100, 100), {{-10, -10}, {200, 200}}).result, CutResult::Nothing);
    EXPECT_EQ(DoCut({}, CircleLasso(0, 0, 50)).result, CutResult::Nothing);
}

TEST(LassoCut, LassoAroundWholeContoursMovesExactlyThose)
{
    const Outline left = Rect(0, 0, 100, 100);
    const Outline right = Rect(300, 0, 400, 100);
    const Cut cut = DoCut(Join({left, right}), {{250, -50}, {450, -50}, {450, 150}, {250, 150}});
    EXPECT_EQ(cut.result, CutResult::Cut);
    EXPECT_EQ(cut.piece, right);
    EXPECT_EQ(cut.remainder, left);
}

TEST(LassoCut, StraightCutSplitsARectangleInTwo)
{
    const Cut cut = DoCut(Rect(0, 0, 1000, 1000), {{-100, -100}, {500, -100}, {500, 1100}, {-100, 1100}});
    ASSERT_EQ(cut.result, CutResult::Cut);
    EXPECT_TRUE(WellFormedPieces(cut));
    EXPECT_NEAR(SignedArea(cut.piece), 500000, 1);
    EXPECT_NEAR(SignedArea(cut.remainder), 500000, 1);
    EXPECT_EQ(ContourCount(cut.piece), 1u);
    EXPECT_EQ(ContourCount(cut.remainder), 1u);
}

} // namespace
