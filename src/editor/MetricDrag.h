#pragma once
// What dragging one of the glyph's metric lines writes, kept apart from the
// view so that the limits can be checked without a window. Every value stays
// inside the field it is saved to: advances in 0..65535, the vertical origin
// and the proportional-metrics values in -32768..32767. A line that would
// take a value out of its field stops at the last position that fits.

#include "editor/MetricHitTest.h"
#include "editor/MetricValues.h"

// The line moved to the font-unit point (x, y), unsnapped. False when the
// drag has nothing to change (the origin line, which changes only at the
// release, or a palt or vpal entry that has gone).
bool DragMetricLine(MetricLine line, const MetricDragRules& rules, int x, int y, MetricValues& values);

// How far the origin line released at x moves the outline and the advance to
// the left: min(x, advance), limited so that no point leaves -20000..20000
// and the advance stays within 0..65535. xMin and xMax bound the outline's
// points (equal to 0 for an empty outline).
int OriginLineShift(int x, int advance, int xMin, int xMax, bool emptyOutline);
