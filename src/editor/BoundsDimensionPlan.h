#pragma once
// The measurements the editing view draws around the glyph's exact bounds:
// side bearings at mid height, distances to the top and bottom references at
// mid width, each a line with two arrowheads and a label. Positions are in
// the view's logical space (y up, one unit per pixel); the painter only
// measures the label text and draws what is planned here.

#include <QString>

#include <optional>
#include <vector>

// A number as measurements show it: whole numbers plainly, others to one
// decimal.
QString NumberLabel(double value);
// A distance: the number's absolute value.
QString DimensionLabel(double value);

struct BoundsDimensionInput {
    double zoom = 1;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    int advanceWidth = 0;
    // The top and bottom references (ascent and minus descent, or the
    // vertical origin and the vertical origin less the em).
    int topRef = 0, bottomRef = 0;
    // The visible range in font units.
    int visLeft = 0, visRight = 0, visBottom = 0, visTop = 0;
    // Pixel sizes: arrowhead, label margins and gap.
    int arrow = 4, marginX = 4, marginY = 2, gap = 4;
};

struct Dimension {
    // The line from (x1, y1) to (x2, y2); an arrowhead at each end, drawn
    // from the given point toward that end.
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int from1x = 0, from1y = 0, from2x = 0, from2y = 0;
    double value = 0;
    QString text;
    // Centre of the label box.
    int cx = 0, cy = 0;
    bool negative() const { return value < 0; }
};

enum class DimensionSide { Left, Right, Top, Bottom };

// The dimension of one side, or nothing when that side of the bounds lies
// outside the visible range. `textWidth`, `textHeight` measure the label.
std::optional<Dimension> PlanDimension(const BoundsDimensionInput& in, DimensionSide side, int textWidth,
                                       int textHeight);
