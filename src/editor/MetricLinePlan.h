#pragma once
// The glyph's metrics as lines in the editing view's logical space (y up,
// one unit per pixel): baseline and origin line, advances, the em box (and
// the Windows box when it differs), vertical metrics, the proportional-metrics
// boxes and the frame of the user's bounding-box insets. Kept apart from the
// painter so the choice of lines can be checked without a window.

#include <array>
#include <vector>

enum class MetricPen { NavyDotted, Green, RedDotted, Red, Blue };

struct PlannedMetricLine {
    MetricPen pen;
    // A line from (x1, y1) to (x2, y2), or, when `rect`, the outline of the
    // box with those corners as a rectangle is drawn (right and top exclusive).
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool rect = false;
    bool operator==(const PlannedMetricLine&) const = default;
};

struct MetricLineInput {
    double zoom = 1;
    // The client rectangle in logical coordinates.
    int left = 0, right = 0, bottom = 0, top = 0;
    bool originDragging = false;
    int originDragX = 0;
    int advanceWidth = 0;
    int advanceHeight = 0;
    int vertOrigin = 0;
    int ascent = 0, descent = 0;
    int winAscent = 0, winDescent = 0;
    bool fixedWidth = false;
    bool rotated = false;
    bool verticalMetrics = false;
    bool palt = false;
    int paltPlacement = 0, paltAdvance = 0;
    bool vpal = false;
    int vpalPlacement = 0, vpalAdvance = 0;
    // Left, right, top, bottom insets in font units.
    std::array<int, 4> boxOffset {};
};

std::vector<PlannedMetricLine> PlanMetricLines(const MetricLineInput& in);
