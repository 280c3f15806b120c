// Tab and Shift+Tab: one selected point hands over to its neighbour in the
// contour, one selected whole contour to the next or previous contour, and
// any other selection stays as it is.

#include "editor/SelectionCycle.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Two closed contours (0-3 and 4-6) and, after them, a lone start point of a
// contour still being drawn.
std::vector<CGlyphPoint> TwoContoursAndAStart(const std::set<int>& selected)
{
    const int flags[] = {0x0101, 0x0001, 0x0001, 0x0201, 0x0101, 0x0001, 0x0201, 0x0101};
    std::vector<CGlyphPoint> outline;
    for (int i = 0; i < 8; ++i)
        outline.emplace_back(i * 10, i, flags[i] | (selected.count(i) ? PointFlag::Selected : 0));
    return outline;
}

std::set<int> SelectedOf(const std::vector<CGlyphPoint>& outline)
{
    std::set<int> selected;
    for (size_t i = 0; i < outline.size(); ++i)
        if (outline[i].flags & PointFlag::Selected)
            selected.insert(int(i));
    return selected;
}

TEST(SelectionCycle, TabMovesOnePointOrOneWholeContour)
{
    struct Case {
        std::set<int> before;
        bool backwards;
        std::set<int> after;
        SelectionCycleResult result;
    };
    using R = SelectionCycleResult;
    const Case cases[] = {
        {{1}, false, {2}, R::Point},
        {{3}, false, {0}, R::Point},       // a contour end: back to its start
        {{1}, true, {0}, R::Point},
        {{0}, true, {3}, R::Point},        // a contour start: to its end
        {{4}, true, {6}, R::Point},
        {{6}, false, {4}, R::Point},
        {{7}, true, {}, R::Point},         // a start that is also the last point
        {{7}, false, {}, R::Point},        // the last point is a start itself
        {{0, 1, 2, 3}, false, {4, 5, 6}, R::Contour},
        {{4, 5, 6}, false, {7}, R::Contour},
        {{0, 1, 2, 3}, true, {7}, R::Contour}, // the first contour goes to the last
        {{4, 5, 6}, true, {0, 1, 2, 3}, R::Contour},
    };
    for (const Case& c : cases) {
        std::vector<CGlyphPoint> outline = TwoContoursAndAStart(c.before);
        EXPECT_EQ(CycleSelection(outline, c.backwards), c.result) << *c.before.begin() << c.backwards;
        EXPECT_EQ(SelectedOf(outline), c.after) << *c.before.begin() << c.backwards;
    }
}

TEST(SelectionCycle, OtherSelectionsStayAsTheyAre)
{
    const std::set<int> selections[] = {{}, {1, 5}, {0, 1, 2, 3, 4}, {0, 1, 2}, {1, 2, 3}};
    for (const std::set<int>& selection : selections) {
        for (bool backwards : {false, true}) {
            std::vector<CGlyphPoint> outline = TwoContoursAndAStart(selection);
            EXPECT_EQ(CycleSelection(outline, backwards), SelectionCycleResult::Unchanged);
            EXPECT_EQ(SelectedOf(outline), selection);
        }
    }
}

} // namespace
