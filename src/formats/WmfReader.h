#pragma once
// Windows metafiles, plain and placeable, read into the same contour walk as
// enhanced metafiles: the drawing records a Windows metafile shares with an
// enhanced one (move, line, rectangle, ellipse, polygon, polyline, polygon
// set) mean the same, with 16-bit coordinates. Every record length and count
// is checked against the record and the data before a point is read.

#include "formats/MetafileContours.h"
#include "formats/MetafileFaults.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Whether the data begins like a Windows metafile, plain or placeable.
bool IsWindowsMetafile(std::span<const uint8_t> data);

// The walk of a plain or placeable Windows metafile. A fault when the data
// is neither, a placeable header is short, has 0 units per inch or an empty
// or inverted box, or a record does not fit.
MetafileReading ReadWmfContours(std::span<const uint8_t> data, std::vector<MetafilePoint>& contours);

// The picture size of a placeable metafile in hundredths of a millimetre:
// its box in units over its units per inch, as an anisotropic picture of
// that size. Nothing when the header is short or gives no usable size.
struct MetafileExtents {
    int64_t x = 0;
    int64_t y = 0;
};
std::optional<MetafileExtents> PlaceableMetafileExtents(std::span<const uint8_t> data);
