#pragma once
// The outline blocks that travel through the clipboard: our own
// "KivrelFormat" and the sibling TrueType editor's "MendroFormat". Both are
// a 12-byte little-endian header (ascent, descent, unitsPerEm, two reserved
// words, a signed point count n) followed by n records of x, y (signed) and
// flags. A block is exactly 12 + 6n bytes; a reader goes by n and refuses a
// block whose n is negative or whose records do not fit the data.

#include "geometry/GlyphPoint.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

inline constexpr const char* kKivrelClipboardMime = "application/x-kivrel-format";
inline constexpr const char* kMendroClipboardMime = "application/x-mendro-format";

struct ClipboardOutlineBlock {
    uint16_t ascent = 0;
    uint16_t descent = 0;
    uint16_t unitsPerEm = 0;
    // The records as stored; of the flags, a point keeps those PointFlag names.
    std::vector<CGlyphPoint> points;

    // The em of the source: unitsPerEm, or when 0 ascent + descent (16-bit).
    uint16_t SourceEm() const { return unitsPerEm ? unitsPerEm : uint16_t(ascent + descent); }
};

// The selected whole contours of `points` as a "KivrelFormat" block; a
// contour selected only in part, or a selected run without a contour end,
// is left out (the count may be 0).
QByteArray WriteKivrelClipboard(const std::vector<CGlyphPoint>& points, uint16_t ascent, uint16_t descent,
                                uint16_t unitsPerEm);

// The block's header and records; nullopt when the data is shorter than the
// header, the count is negative or the records do not fit the data.
std::optional<ClipboardOutlineBlock> ReadClipboardOutline(std::span<const uint8_t> data);

// Our own records scaled by `factor` (none when 1), selection cleared.
std::vector<CGlyphPoint> KivrelPointsFromBlock(const ClipboardOutlineBlock& block, double factor);

// The sibling editor's quadratic contours as cubic ones, scaled by `factor`,
// still in the TrueType direction. A contour that begins with a control point
// has no start to curve from and is left out.
std::vector<CGlyphPoint> MendroPointsFromBlock(const ClipboardOutlineBlock& block, double factor);
