#pragma once
// The commands of the guide-line pop-up menu over the view's two guide
// lists: the guides they act on were stored when the menu opened (or at a
// double click), so each index is checked against the lists as they are now.

#include "formats/GuideLineFile.h"
#include "geometry/ViewScale.h"

#include <QPoint>

#include <functional>

struct GuideTarget {
    int vertical = -1;
    int horizontal = -1;
};

// The guides whose bands hold the cursor (logical pixels), tested across the
// client area x1..x2, y1..y2 in logical pixels; -1 where none.
GuideTarget GuidesAt(const GuideLineLists& lists, const ViewScale& scale, QPoint cursor, int x1, int x2, int y1,
                     int y2);

// The stored indexes with every one that no longer names a guide made -1.
GuideTarget CheckedGuideTarget(const GuideLineLists& lists, GuideTarget target);
// The guide the lock and properties commands act on: the vertical one when
// stored, else the horizontal one; null for none.
CGuideLine* GuideToEdit(GuideLineLists& lists, GuideTarget target, bool* vertical = nullptr);

// Lock: toggles the guide's locked flag; false when there is no guide.
bool ToggleGuideLock(GuideLineLists& lists, GuideTarget target);
// The lock item's check mark.
bool IsGuideLocked(const GuideLineLists& lists, GuideTarget target);
// Delete: a locked guide is removed only when `confirm` (asked once, for the
// first locked guide) answers yes; unlocked ones always. True when anything
// was removed.
bool DeleteGuides(GuideLineLists& lists, GuideTarget target, const std::function<bool()>& confirm);
