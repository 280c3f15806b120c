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
    // The glyph's side bearings then, which are its box's edges: a save that
    // wrote an outline drawn in its place set them to that outline's.
    int16_t leftSideBearing = 0;
    int16_t topSideBearing = 0;
};

using UndecodedCharStrings = std::map<uint16_t, UndecodedCharString>;
