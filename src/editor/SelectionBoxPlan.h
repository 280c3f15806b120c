#pragma once
// Where the selection's frame, handles and transform icons go, in the
// editing view's logical space (y up, glyph origin at 0, one unit per pixel).
// A selection of one row or one column of points has no frame and no
// transform box: only the handles of the extent it has.

#include "model/CharData.h"

#include <QPoint>

#include <vector>

// The rectangle with its corners ordered (left <= right, bottom <= top).
GlyphRect NormalizedSelection(const GlyphRect& rect);

// Handle centres `distance` pixels outside the frame: the four corners when
// the selection has width and height, the top and bottom middles when it has
// height, the left and right middles when it has width.
std::vector<QPoint> SelectionHandlePositions(const GlyphRect& rect, double zoom, int distance);

// The transform icons, by index in the order the icon set is loaded (corners
// from top-left clockwise, centre, then the right, bottom, left and top
// middles); `at` is the lower-left corner of the icon's square of `size`.
struct TransformIcon {
    int icon = 0;
    QPoint at;
    bool operator==(const TransformIcon&) const = default;
};

// Nothing without both a width and a height; while a drag is in progress
// only the centre icon, at the transformation centre (font units).
std::vector<TransformIcon> TransformIconSquares(const GlyphRect& rect, double zoom, int size, QPoint centre,
                                                bool dragging);
