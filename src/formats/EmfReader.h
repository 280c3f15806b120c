#pragma once
// Contours out of a metafile's bytes: an enhanced metafile, a Windows
// metafile or a placeable Windows metafile. The records are walked by their
// documented layouts; every size, count and offset is checked against its
// record and the data before a point is read, and a record that does not fit
// makes the whole conversion fail. Path records become contours (on-curve
// points and cubic control points), y is flipped, and the drawing is scaled
// so that its height spans ascent + descent with its lowest point on
// -descent and its leftmost on 0; coincident points are merged, repeated and
// degenerate contours dropped.

#include "formats/MetafileContours.h"
#include "geometry/GlyphPoint.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// True with the contours appended to `outline` (possibly none, when every
// figure was too small); false, `outline` unchanged, when the data is no
// metafile, has a record that does not fit, yields no points, has no height
// to scale or would not fit the outline's 16-bit coordinates. The advance
// width is not used.
//
// A drawing of more than kMaxMetafilePoints points (after duplicate contours
// are dropped) is refused too, with *tooManyPoints set: the direction fixing
// that follows an import compares contours in pairs, and no glyph holds that
// many points.
inline constexpr size_t kMaxMetafilePoints = 65536;
bool ConvertEmfToOutline(std::span<const uint8_t> emf, int ascent, int descent, int advanceWidth,
                         std::vector<CGlyphPoint>& outline, bool* tooManyPoints = nullptr);
// The message shown for a drawing refused for its size.
QString MetafileTooManyPointsMessage();

// The raw walk of an enhanced metafile's records, before normalisation: the
// contours as recorded. False when the data does not start with a metafile
// header or a record does not fit.
bool ReadEmfContours(std::span<const uint8_t> emf, std::vector<MetafilePoint>& contours);
