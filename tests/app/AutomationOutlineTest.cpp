// The outline rules of the document object's AddPoint and point flags.

#include "app/AutomationOutline.h"

#include <gtest/gtest.h>

namespace {

struct Step {
    int x, y, flags;
    int error;          // expected automation error, 0 for none
    uint16_t stored;    // expected flag word of the appended point
};

void RunSteps(const std::vector<Step>& steps)
{
    std::vector<CGlyphPoint> outline;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        const size_t before = outline.size();
        const MacroPointResult result = AppendMacroPoint(outline, step.x, step.y, step.flags);
        EXPECT_EQ(result.error, step.error) << "step " << i;
        if (step.error) {
            EXPECT_EQ(outline.size(), before) << "step " << i;
            continue;
        }
        ASSERT_EQ(outline.size(), before + 1) << "step " << i;
        EXPECT_EQ(outline.back().flags, step.stored) << "step " << i;
    }
}

} // namespace

TEST(AutomationOutline, BuildsClosedContoursAndRefusesBrokenOnes)
{
    RunSteps({
        {0, 0, 0, 0, 0x0101},          // empty glyph: always an on-curve start
        {10, 0, 2, 2001, 0},           // a start while the contour is open
        {10, 0, 5, 2002, 0},           // an end straight after the start
        {100, 0, 0, 0, 0x0000},        // control point
        {100, 50, 1, 2017, 0},         // on-curve after a single control point
        {100, 100, 0, 0, 0x0000},      // second control point
        {50, 100, 0, 2016, 0},         // a third control point in a row
        {0, 100, 5, 0, 0x0201},        // on-curve end closes the contour
        {500, 500, 0, 0, 0x0101},      // after a closed contour: a new start, whatever flags say
        {500, 20001, 1, 2010, 0},      // outside the edit range
        {-20000, 20000, 1, 0, 0x0001},
    });
}

TEST(AutomationOutline, FlagWordsMapToThreeBits)
{
    EXPECT_EQ(MacroPointFlags(0x0101), 3);
    EXPECT_EQ(MacroPointFlags(0x0201), 5);
    EXPECT_EQ(MacroPointFlags(0x0000), 0);
    // Selection and bounding-box marks stay out of the interface.
    EXPECT_EQ(MacroPointFlags(0x0C01 | 0x1000), 1);
}
