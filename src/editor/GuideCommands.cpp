/*
 * Finds, locks and deletes guides named by a pair of list indexes, where -1 means none. Stored
 * indexes pass through CheckedGuideTarget before a list element is touched. A target can name a
 * guide in both lists: locking and editing prefer the vertical one, while deleting handles both.
 */
#include "editor/GuideCommands.h"

#include "editor/MetricHitTest.h"

#include <algorithm>

GuideTarget GuidesAt(const GuideLineLists& lists, const ViewScale& scale, QPoint cursor, int x1, int x2, int y1,
                     int y2)
{
    return {HitTestVerticalGuideLine(lists.vertical, scale, cursor, y1, y2),
            HitTestHorizontalGuideLine(lists.horizontal, scale, cursor, x1, x2)};
}

GuideTarget CheckedGuideTarget(const GuideLineLists& lists, GuideTarget target)
{
    // The size is cast to int because an unsigned comparison would turn -1 into a huge index. With
    // two guides, 2 becomes -1 and 1 stays.
    if (target.vertical >= int(lists.vertical.size()))
        target.vertical = -1;
    if (target.horizontal >= int(lists.horizontal.size()))
        target.horizontal = -1;
    target.vertical = std::max(target.vertical, -1);
    target.horizontal = std::max(target.horizontal, -1);
    return target;
}

CGuideLine* GuideToEdit(GuideLineLists& lists, GuideTarget target, bool* vertical)
{
    target = CheckedGuideTarget(lists, target);
    // Also set to false when no guide is found, so test the returned pointer first. That pointer
    // is into the vector and lasts only until the list changes size.
    if (vertical)
        *vertical = target.vertical >= 0;
    if (target.vertical >= 0)
        return &lists.vertical[size_t(target.vertical)];
    if (target.horizontal >= 0)
        return &lists.horizontal[size_t(target.horizontal)];
    return nullptr;
}

bool ToggleGuideLock(GuideLineLists& lists, GuideTarget target)
{
    CGuideLine* guide = GuideToEdit(lists, target);
    if (!guide)
        return false;
    guide->locked = !guide->locked;
    return true;
}

bool IsGuideLocked(const GuideLineLists& lists, GuideTarget target)
{
    target = CheckedGuideTarget(lists, target);
    if (target.vertical >= 0)
        return lists.vertical[size_t(target.vertical)].locked;
    return target.horizontal >= 0 && lists.horizontal[size_t(target.horizontal)].locked;
}

bool DeleteGuides(GuideLineLists& lists, GuideTarget target, const std::function<bool()>& confirm)
{
    target = CheckedGuideTarget(lists, target);
    const bool vLocked = target.vertical >= 0 && lists.vertical[size_t(target.vertical)].locked;
    const bool hLocked = target.horizontal >= 0 && lists.horizontal[size_t(target.horizontal)].locked;
    // One answer covers both guides, and an empty confirm counts as no.
    const bool yes = (vLocked || hLocked) && confirm && confirm();
    bool removed = false;
    if (target.vertical >= 0 && (!vLocked || yes)) {
        lists.vertical.erase(lists.vertical.begin() + target.vertical);
        removed = true;
    }
    if (target.horizontal >= 0 && (!hLocked || yes)) {
        lists.horizontal.erase(lists.horizontal.begin() + target.horizontal);
        removed = true;
    }
    return removed;
}
