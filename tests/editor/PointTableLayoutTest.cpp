// The point table's arithmetic: scrolling, the cell editor's moves and the
// number a cell reads.

#include "editor/PointTableLayout.h"

#include <gtest/gtest.h>

namespace {

// With 40 points and 10 rows in view the last allowed top row is 40 - 10 = 30, so a page down from
// 28 reaches 38 and is held at 30, as is a thumb position of 99.
TEST(PointTableLayout, ScrollActionsStayWithinThePoints)
{
    struct Case {
        int top, action, position, expected;
    } cases[] = {
        {0, TableScroll::LineUp, 0, 0},     {0, TableScroll::LineDown, 0, 1},  {5, TableScroll::PageUp, 0, 0},
        {5, TableScroll::PageDown, 0, 15},  {28, TableScroll::PageDown, 0, 30}, {7, TableScroll::ThumbTrack, 12, 12},
        {7, TableScroll::ThumbPosition, 99, 30}, {7, TableScroll::Top, 0, 0}, {7, TableScroll::Bottom, 0, 30},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrolledTopRow(c.top, c.action, c.position, 40, 10), c.expected) << c.action;
    // Fewer points than rows: the table never scrolls.
    EXPECT_EQ(ScrolledTopRow(0, TableScroll::Bottom, 0, 5, 10), 0);
    EXPECT_EQ(ClampTopRow(8, 5, 10), 0);
}

TEST(PointTableLayout, RowsComeIntoViewAtTheNearerEdge)
{
    // With 5 on top, rows 5 to 14 are in view: 3 becomes the top row, 14 moves nothing, and 15
    // needs 15 - 10 + 1 = 6.
    EXPECT_EQ(TopRowShowing(3, 5, 10), 3);
    EXPECT_EQ(TopRowShowing(14, 5, 10), 5);
    EXPECT_EQ(TopRowShowing(15, 5, 10), 6);
}

TEST(PointTableLayout, CellNumbers)
{
    // No text is no number, but a lone sign reads as 0, and reading stops at the first character
    // that does not fit, so "12-3" gives 12.
    struct Case {
        const char* text;
        std::optional<int> value;
    } cases[] = {{"", std::nullopt}, {"-", 0}, {"+", 0}, {"120", 120}, {"-35", -35},
                 {"+7", 7},          {"12-3", 12}, {"99999", 99999}};
    for (const Case& c : cases)
        EXPECT_EQ(ParseCellNumber(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(PointTableLayout, RowHeightAndVisibleRows)
{
    const PointTableLayout layout{7, 15};
    EXPECT_EQ(layout.RowHeight(), 18);
    // The height holds 21 whole rows, but one of them is not counted as a point row.
    EXPECT_EQ(layout.VisibleRows(18 * 21 + 5), 20);
    EXPECT_EQ(layout.VisibleRows(10), 0);
    EXPECT_EQ(layout.ContentWidth(10), 5 * 7 + 12 * 7);
}

} // namespace
