/*
 * Computes the point table's columns, visible rows and scroll position with integer functions that
 * keep no state: the caller passes in the current row and counts and gets the new value back. The
 * count from VisibleRows is what the scrolling and key functions expect, and a row from
 * RowAfterKey can go to TopRowShowing to bring it into view.
 */
#include "editor/PointTableLayout.h"

#include <algorithm>

int PointTableLayout::NumberColumnWidth(int pointCount) const
{
    const int characters = pointCount > 9999 ? 7 : pointCount > 999 ? 6 : 5;
    return characters * charWidth;
}

int PointTableLayout::VisibleRows(int clientHeight) const
{
    // At least 1, so the division is defined. One row goes to the header: a line height of 14
    // gives rows of 16, and a client of 100 shows 5.
    const int h = std::max(1, RowHeight());
    return std::max(0, (clientHeight - h) / h);
}

int ClampTopRow(int top, int pointCount, int visibleRows)
{
    // The limit of 0 is applied last, so 3 points in 10 rows give 0, not -7.
    return std::max(0, std::min(top, pointCount - visibleRows));
}

int ScrolledTopRow(int top, int action, int position, int pointCount, int visibleRows)
{
    int next = top;
    switch (action) {
    case TableScroll::LineUp: next = top - 1; break;
    case TableScroll::LineDown: next = top + 1; break;
    case TableScroll::PageUp: next = top - visibleRows; break;
    case TableScroll::PageDown: next = top + visibleRows; break;
    case TableScroll::ThumbPosition:
    case TableScroll::ThumbTrack: next = position; break;
    case TableScroll::Top: next = 0; break;
    case TableScroll::Bottom: next = pointCount - visibleRows; break;
    default: break;
    }
    return std::min(std::max(next, 0), std::max(pointCount - visibleRows, 0));
}

int TopRowShowing(int row, int top, int visibleRows)
{
    if (row < top)
        return row;
    // Scrolls just far enough to make the row the last visible one: row 12 with 10 visible gives
    // top 3.
    if (row >= top + visibleRows)
        return row + 1 - visibleRows;
    return top;
}

int RowAfterKey(unsigned key, int row, int pointCount, int visibleRows)
{
    int next = row;
    switch (key) {
    case TableKey::Enter:
    case TableKey::Down: next = row + 1; break;
    case TableKey::Up: next = row - 1; break;
    case TableKey::PageDown: next = row + visibleRows; break;
    case TableKey::PageUp: next = row - visibleRows; break;
    case TableKey::End: next = pointCount - 1; break;
    case TableKey::Home: next = 0; break;
    default: break;
    }
    // An empty table gives row 0.
    return std::clamp(next, 0, std::max(pointCount - 1, 0));
}

std::optional<int> ParseCellNumber(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    int i = 0;
    bool negative = false;
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        i = 1;
    }
    long long value = 0;
    // Capping after each digit keeps long input from overflowing and the result within int.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min<long long>(value * 10 + text[i].digitValue(), 1000000000LL);
    return int(negative ? -value : value);
}
