// Zoom steps as percentages of a font, and the sliders' positions.

#include "app/ZoomControls.h"
#include "common/TestSupport.h"

namespace {

// Pins the arithmetic that ties zoom steps, percentages and slider positions together. A step
// turns into a percentage as step x 250 / units per em, so 48 gives 12 % and 8000 gives 2000 % at
// 1000 units. The slider spends ten positions on each of the 14 intervals between steps, hence its
// range 0 to 140, and the two conversions are checked in both directions.
TEST(ZoomControls, StepsAreFifteen)
{
    int count = 0;
    const int* steps = GetZoomSteps(count);
    ASSERT_EQ(count, 15);
    EXPECT_EQ(steps[0], 48);
    EXPECT_EQ(steps[14], 8000);
}

TEST(ZoomControls, ComboItemsForEm1000)
{
    const QStringList expected = {"12%", "25%", "33%", "50%", "66%", "75%", "100%", "150%",
                                  "200%", "250%", "300%", "400%", "500%", "1000%", "2000%"};
    EXPECT_EQ(ZoomComboItems(1000), expected);
    // 48 x 250 / 2048 = 5.86: the list cuts the fraction off, while the slider rounds (8000 gives
    // 976.56, expected as 977).
    EXPECT_EQ(ZoomComboItems(2048).first(), QStringLiteral("5%"));
}

// Serves both directions: `percent` is the expected result in one suite and the input in the
// other.
struct PositionCase {
    int em;
    int position;
    int percent;
};

class SliderToPercent : public ::testing::TestWithParam<PositionCase> {};

TEST_P(SliderToPercent, InterpolatesBetweenSteps)
{
    const PositionCase c = GetParam();
    EXPECT_EQ(ZoomSliderPositionToPercent(c.position, c.em), c.percent);
}

INSTANTIATE_TEST_SUITE_P(Positions, SliderToPercent,
                         ::testing::Values(PositionCase{1000, 0, 12}, PositionCase{1000, 15, 29},
                                           PositionCase{1000, 10, 25}, PositionCase{1000, 139, 1900},
                                           PositionCase{1000, 140, 2000},
                                           // 48 + 5 x 52 / 10 = 74, x 250 / 1000 = 18.5: away from zero
                                           PositionCase{1000, 5, 19},
                                           // beyond the range: the nearest end
                                           PositionCase{1000, 200, 2000}, PositionCase{1000, -3, 12},
                                           PositionCase{2048, 140, 977}));

class PercentToSlider : public ::testing::TestWithParam<PositionCase> {};

TEST_P(PercentToSlider, FindsTheInterval)
{
    const PositionCase c = GetParam();
    EXPECT_EQ(ZoomPercentToSliderPosition(c.percent, c.em), c.position);
}

// 29 % lies halfway between the steps 25 % and 33 %, so 10 + 10 x 4 / 8 = 15. Percentages beyond
// either end stop at 0 or 140.
INSTANTIATE_TEST_SUITE_P(Percentages, PercentToSlider,
                         ::testing::Values(PositionCase{1000, 15, 29}, PositionCase{1000, 0, 12},
                                           PositionCase{1000, 0, 5}, PositionCase{1000, 10, 25},
                                           PositionCase{1000, 140, 2000}, PositionCase{1000, 140, 2001},
                                           PositionCase{1000, 140, 99999}, PositionCase{1000, 135, 1500}));

TEST(ZoomControls, StepsThatShareAPercentageNeverDivideByZero)
{
    // With 16384 units per em the steps 264 and 300 both give 4 %.
    ASSERT_EQ(ZoomStepPercent(4, 16384), ZoomStepPercent(5, 16384));
    // The top step is 122 % here, so the loop also runs past the end.
    for (int percent = 0; percent <= 130; ++percent) {
        const int position = ZoomPercentToSliderPosition(percent, 16384);
        EXPECT_GE(position, 0);
        EXPECT_LE(position, 140);
    }
}

TEST(ZoomControls, NoFontGivesNothing)
{
    EXPECT_EQ(ZoomSliderPositionToPercent(50, 0), 0);
    EXPECT_EQ(ZoomPercentToSliderPosition(50, 0), 0);
}

TEST(ZoomControls, PercentOfScaleSurvivesBinaryFractions)
{
    // 0.29 x 100 is slightly below 29 in binary, so plain truncation would give 28; 0.999 must
    // still give 99, which rules out rounding to nearest.
    EXPECT_EQ(ZoomPercentOfScale(0.29), 29);
    EXPECT_EQ(ZoomPercentOfScale(1.0), 100);
    EXPECT_EQ(ZoomPercentOfScale(0.999), 99);
}

} // namespace
