#pragma once
// Guide lines made and moved with the mouse, as arithmetic over font-unit
// points: where a dragged guide lies, whether a drop on its ruler deletes it,
// and the guide the guide-line tool makes from the line the user drew.

#include "geometry/GuideLine.h"

#include <QPoint>

#include <optional>

// The offset of a guide through the font-unit point p at the guide's angle:
// x + y tan(angle) for a vertical guide, y - x tan(angle) for a horizontal
// one, truncated towards zero and held in the offset's 16 bits.
int16_t GuideOffsetThrough(const CGuideLine& guide, bool vertical, QPoint p);

// A dragged guide goes back into its list unless it is upright (angle 0)
// and was released over the ruler that shows its direction.
bool GuideDropDeletes(const CGuideLine& guide, bool rulersShown, bool releasedOnItsRuler);

// Where a lifted guide goes back: its old offset when the mouse moved less
// than 2 pixels (squared logical distance below 4), else through the release.
int16_t ReleasedGuideOffset(const CGuideLine& backup, const CGuideLine& dragged, bool vertical, QPoint pressLogical,
                            QPoint releaseLogical, QPoint releaseFont);

struct ToolGuide {
    bool vertical = false;
    CGuideLine line;
};

// The guide of the guide-line tool through a and b (font units): a line of
// at most 45 degrees either way gives a horizontal guide of that angle,
// a steeper one a vertical guide; angles are rounded to 0.01 degree. None
// for a click (a == b).
std::optional<ToolGuide> GuideFromToolLine(QPoint a, QPoint b);
