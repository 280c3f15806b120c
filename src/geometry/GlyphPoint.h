#pragma once
// One point of a glyph outline. An outline is a std::vector<CGlyphPoint>
// holding its contours one after the other; a contour runs from a point
// flagged ContourStart to a point flagged ContourEnd. Between two on-curve
// points stand either no control points (a line) or exactly two (a cubic).

#include "geometry/OutlineArena.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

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

// Outline storage: a block comes from the outline arena while a bulk load
// runs on the thread (see OutlineArena.h), otherwise from the heap, and each
// block goes back where it came from. Outlines stay plain
// std::vector<CGlyphPoint>, copied, moved and edited as before; only where
// their points live changes. Every translation unit that names a
// CGlyphPoint sees this before any vector of points is made.
template <>
class std::allocator<CGlyphPoint> {
public:
    using value_type = CGlyphPoint;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using propagate_on_container_move_assignment = std::true_type;
    using is_always_equal = std::true_type;

    constexpr allocator() noexcept = default;
    constexpr allocator(const allocator&) noexcept = default;
    template <typename Other>
    constexpr allocator(const std::allocator<Other>&) noexcept
    {
    }
    constexpr allocator& operator=(const allocator&) noexcept = default;

    // Out of line, so that code growing an outline point by point keeps
    // its fast path small.
    [[nodiscard]] CGlyphPoint* allocate(std::size_t count)
    {
        return static_cast<CGlyphPoint*>(OutlineArena::AllocateOrNew(count, sizeof(CGlyphPoint)));
    }
    void deallocate(CGlyphPoint* points, std::size_t count) noexcept
    {
        OutlineArena::ReleaseOrDelete(points, count * sizeof(CGlyphPoint));
    }

    friend constexpr bool operator==(const allocator&, const allocator&) noexcept { return true; }
};
