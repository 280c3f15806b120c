// Guide lines made and moved by the mouse, and the guide pop-up menu's
// commands, over the two guide lists.

#include "editor/GuideCommands.h"
#include "editor/GuideDrag.h"

#include <gtest/gtest.h>

namespace {

// The angle runs from -45 to 45 degrees and the offset is where the line crosses the axis: x at y
// = 0 for a vertical guide, y at x = 0 for a horizontal one.
TEST(GuideTool, TheLineChoosesHorizontalUpToFortyFiveDegrees)
{
    struct Case {
        QPoint a, b;
        bool vertical;
        int offset;
        // Angles come back rounded to hundredths. atan(20 / 300) is 3.814 degrees and the expected
        // 3.81 has to match within 1e-9.
        double angle;
    } const cases[] = {
        {{0, 100}, {400, 100}, false, 100, 0},
        {{100, 0}, {0, -100}, false, -100, 45},      // ends swapped so that x1 <= x2
        {{0, 0}, {100, 100}, false, 0, 45},         // exactly 45: still horizontal
        {{50, 0}, {50, 300}, true, 50, 0},
        {{-20, 300}, {0, 0}, true, 0, 3.81},
    };
    for (const Case& c : cases) {
        const std::optional<ToolGuide> g = GuideFromToolLine(c.a, c.b);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->vertical, c.vertical);
        EXPECT_EQ(g->line.offset, c.offset);
        EXPECT_NEAR(g->line.angle, c.angle, 1e-9);
    }
}

TEST(GuideTool, JustPastFortyFiveDegreesGivesAVerticalGuide)
{
    // atan2(10004, 10000) is 45.01 degrees after rounding.
    const std::optional<ToolGuide> g = GuideFromToolLine({0, 0}, {10000, 10004});
    // ASSERT rather than EXPECT, because dereferencing an empty optional below would be undefined
    // behaviour.
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->vertical);
    // A vertical guide's angle is counted from the vertical, so 45.01 becomes 45.01 - 90 = -44.99.
    EXPECT_NEAR(g->line.angle, -44.99, 1e-9);
}

TEST(GuideTool, AClickAddsNothing)
{
    // Two equal points give no direction, so the result is an empty optional instead of a guide at
    // angle 0.
    EXPECT_FALSE(GuideFromToolLine({30, 40}, {30, 40}));
}

TEST(GuideDrag, OffsetThroughThePointFollowsTheAngle)
{
    EXPECT_EQ(GuideOffsetThrough(CGuideLine(0, 0), true, {123, 456}), 123);
    EXPECT_EQ(GuideOffsetThrough(CGuideLine(0, 0), false, {123, 456}), 456);
    // 30 degrees: x + y tan for a vertical guide, y - x tan for a horizontal
    // one, truncated towards zero (128.87 and -7.74).
    EXPECT_EQ(GuideOffsetThrough(CGuideLine(0, 30), true, {100, 50}), 128);
    EXPECT_EQ(GuideOffsetThrough(CGuideLine(0, 30), false, {100, 50}), -7);
    // An offset past the signed 16-bit maximum is clamped, not wrapped.
    EXPECT_EQ(GuideOffsetThrough(CGuideLine(0, 0), true, {40000, 0}), 32767);
}

TEST(GuideDrag, ASmallMoveKeepsTheOffsetAndADropOnTheRulerDeletesOnlyUprightGuides)
{
    const CGuideLine backup(321, 0);
    CGuideLine dragged = backup;
    dragged.offset = 999;
    // One pixel of movement returns the backup's 321, and two pixels return 400, the offset
    // through the last point. The 999 left in the dragged guide is used in neither case.
    EXPECT_EQ(ReleasedGuideOffset(backup, dragged, true, {10, 10}, {11, 10}, {400, 0}), 321);
    EXPECT_EQ(ReleasedGuideOffset(backup, dragged, true, {10, 10}, {12, 10}, {400, 0}), 400);
    // Deletion needs both flags and an angle of exactly 0. Changing any one of the three keeps the
    // guide.
    EXPECT_TRUE(GuideDropDeletes(CGuideLine(0, 0), true, true));
    EXPECT_FALSE(GuideDropDeletes(CGuideLine(0, 5), true, true));
    EXPECT_FALSE(GuideDropDeletes(CGuideLine(0, 0), false, true));
    EXPECT_FALSE(GuideDropDeletes(CGuideLine(0, 0), true, false));
}

GuideLineLists Lists()
{
    GuideLineLists lists;
    lists.vertical = {CGuideLine(10, 0), CGuideLine(20, 0)};
    lists.horizontal = {CGuideLine(30, 0)};
    return lists;
}

// An index pair names the vertical guide first and the horizontal one second. {2, 1} is one past
// the end of each list, and the callback agrees, so only the bounds check can stop the deletion.
TEST(GuideCommands, StaleIndexesDoNothing)
{
    GuideLineLists lists = Lists();
    EXPECT_FALSE(ToggleGuideLock(lists, {5, 7}));
    EXPECT_FALSE(DeleteGuides(lists, {2, 1}, [] { return true; }));
    EXPECT_EQ(lists.vertical.size(), 2u);
    EXPECT_EQ(lists.horizontal.size(), 1u);
    EXPECT_EQ(GuideToEdit(lists, {-1, 3}), nullptr);
}

TEST(GuideCommands, LockTogglesTheVerticalGuideFirst)
{
    GuideLineLists lists = Lists();
    // Both indexes are valid here, yet only the vertical guide toggles. The horizontal one gets
    // its turn when the first index is -1.
    ASSERT_TRUE(ToggleGuideLock(lists, {1, 0}));
    EXPECT_TRUE(lists.vertical[1].locked);
    EXPECT_FALSE(lists.horizontal[0].locked);
    EXPECT_TRUE(IsGuideLocked(lists, {1, 0}));
    ASSERT_TRUE(ToggleGuideLock(lists, {-1, 0}));
    EXPECT_TRUE(lists.horizontal[0].locked);
}

TEST(GuideCommands, DeleteAsksOnceForLockedGuidesAndNoKeepsOnlyThem)
{
    GuideLineLists lists = Lists();
    lists.vertical[0].locked = true;
    int asked = 0;
    // Refusing still returns true, because the unlocked horizontal guide was deleted.
    EXPECT_TRUE(DeleteGuides(lists, {0, 0}, [&] { ++asked; return false; }));
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(lists.vertical.size(), 2u);
    EXPECT_TRUE(lists.horizontal.empty());

    EXPECT_TRUE(DeleteGuides(lists, {0, -1}, [] { return true; }));
    ASSERT_EQ(lists.vertical.size(), 1u);
    EXPECT_EQ(lists.vertical[0].offset, 20);

    asked = 0;
    // The remaining guide (offset 20) is unlocked, so the callback is not consulted and its "no"
    // has no effect.
    EXPECT_TRUE(DeleteGuides(lists, {0, -1}, [&] { ++asked; return false; }));
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(lists.vertical.empty());
}

} // namespace
