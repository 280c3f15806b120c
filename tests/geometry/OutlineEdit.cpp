/*
 * Each case's edit runs in place on a copy of its input, so the shared parameter stays unchanged,
 * and the outcome must equal the expected points exactly.
 */
#include "geometry/OutlineBuilder.h"

TEST_P(OutlineEdit, GivesTheExpectedOutline)
{
    const OutlineEditCase& c = GetParam();
    std::vector<CGlyphPoint> outline = c.input;
    c.edit(outline);
    EXPECT_EQ(outline, c.expected);
}
