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
#include "formats/MetafileFaults.h"
#include "geometry/GlyphPoint.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The contours of a metafile appended to `outline`; when it gives none,
// `outline` is left as it was and the reading names the fault. The points
// of a drawing of more than kMaxMetafilePoints points (after duplicate
// contours are dropped) are refused too: the direction fixing that follows
// an import compares contours in pairs, and no glyph holds that many points.
inline constexpr size_t kMaxMetafilePoints = 65536;
MetafileReading ReadMetafileOutline(std::span<const uint8_t> data, int ascent, int descent,
                                    std::vector<CGlyphPoint>& outline);

// The same as true or false: true also when every figure was too small and
// nothing was appended; *tooManyPoints set for a drawing refused for its
// size. The advance width is not used.
bool ConvertEmfToOutline(std::span<const uint8_t> emf, int ascent, int descent, int advanceWidth,
                         std::vector<CGlyphPoint>& outline, bool* tooManyPoints = nullptr);
// The message shown for a drawing refused for its size.
QString MetafileTooManyPointsMessage();

// The raw walk of an enhanced metafile's records, before normalisation: the
// contours as recorded. A fault when the data does not start with a
// metafile header or a record does not fit.
MetafileReading ReadEmfContours(std::span<const uint8_t> emf, std::vector<MetafilePoint>& contours);
