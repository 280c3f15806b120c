#pragma once
// One point of a glyph outline. An outline is a std::vector<CGlyphPoint>
// holding its contours one after the other; a contour runs from a point
// flagged ContourStart to a point flagged ContourEnd. Between two on-curve
// points stand either no control points (a line) or exactly two (a cubic).

#include <cstdint>

namespace PointFlag {
inline constexpr uint16_t OnCurve = 0x0001;
inline constexpr uint16_t ContourStart = 0x0100;
inline constexpr uint16_t ContourEnd = 0x0200;
// Also set by some operations on points they just inserted, so that the
// caller can find them again.
inline constexpr uint16_t Selected = 0x0400;
inline constexpr uint16_t OutsideBBox = 0x0800;
// Knife and glue mark the crossing points they insert; never kept afterwards.
inline constexpr uint16_t CrossingMark = 0x1000;
inline constexpr uint16_t Smooth = 0x2000;
inline constexpr uint16_t HandleLine = 0x4000;

// How charstring decoding writes the first point of a contour.
inline constexpr uint16_t OnCurveContourStart = OnCurve | ContourStart;
// Clears start and end together before contour structure is rebuilt.
inline constexpr uint16_t ClearContourBits = 0xFCFF;
} // namespace PointFlag

class CGlyphPoint {
public:
    // Zeroed rather than left undefined, so that a point read before it is
    // assigned gives a defined value.
    CGlyphPoint() = default;
    // Keeps the low 16 bits of each argument (two's complement for x and y).
    CGlyphPoint(int px, int py, int pflags)
        : x(static_cast<int16_t>(px)), y(static_cast<int16_t>(py)), flags(static_cast<uint16_t>(pflags))
    {
    }

    bool IsOnCurve() const { return (flags & PointFlag::OnCurve) != 0; }
    bool HasFlag(uint16_t flag) const { return (flags & flag) != 0; }

    bool operator==(const CGlyphPoint&) const = default;

    int16_t x = 0;
    int16_t y = 0;
    uint16_t flags = 0;
};
