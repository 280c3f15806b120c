#pragma once
// The charstrings a document read that could not be decoded, by glyph id:
// what such a glyph's record and undo states stand for while they show it
// empty, whatever the font file holds after a save wrote an outline drawn
// in its place. The bytes are shared, not copied, by every save that puts
// them back.

#include "model/FontExtentTotals.h"

#include <QByteArray>

#include <cstdint>
#include <map>

struct UndecodedCharString {
    QByteArray bytes;
    // The font's extents when the bytes were read: the glyph's box is not
    // known, and those extents counted it.
    ExtentValues fontExtents{};
    // The glyph's box's edges that the file's metrics give: its left edge
    // (the left side bearing) and its top, the vertical origin its top side
    // bearing was measured from less that bearing. A save that wrote an
    // outline drawn in its place set the bearings to that outline's; the
    // save that puts the bytes back measures the top side bearing from the
    // origin of the day, so that a moved origin leaves the box where it is.
    int16_t leftSideBearing = 0;
    int top = 0;
};

using UndecodedCharStrings = std::map<uint16_t, UndecodedCharString>;
