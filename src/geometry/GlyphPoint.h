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

// The flags of a point in one byte. Reads and writes see the flag words of
// PointFlag, so every value that code, files, the clipboard and macros deal
// in keeps its meaning; only the byte is stored, which holds OnCurve and the
// seven flags 0x0100 to 0x4000 (other bits of a word are dropped). A font of
// 65,535 glyphs holds millions of points, and this byte is a sixth of each.
class PointFlagByte {
public:
    constexpr PointFlagByte() = default;
    constexpr explicit PointFlagByte(unsigned word) : m_bits(Narrow(word)) {}

    constexpr operator uint16_t() const { return Widen(m_bits); }

    // The stored byte itself, for storage that keeps points in a form of its
    // own: OnCurve in bit 0, the flags 0x0100 to 0x4000 in bits 1 to 7.
    constexpr uint8_t Packed() const { return m_bits; }
    static constexpr PointFlagByte FromPacked(uint8_t bits)
    {
        PointFlagByte flags;
        flags.m_bits = bits;
        return flags;
    }

    constexpr PointFlagByte& operator=(unsigned word)
    {
        m_bits = Narrow(word);
        return *this;
    }
    constexpr PointFlagByte& operator|=(unsigned word)
    {
        m_bits = uint8_t(m_bits | Narrow(word));
        return *this;
    }
    constexpr PointFlagByte& operator&=(unsigned word)
    {
        m_bits = uint8_t(m_bits & Narrow(word));
        return *this;
    }
    constexpr PointFlagByte& operator^=(unsigned word)
    {
        m_bits = uint8_t(m_bits ^ Narrow(word));
        return *this;
    }

private:
    // OnCurve stays bit 0; 0x0100..0x4000 become bits 1..7.
    static constexpr uint8_t Narrow(unsigned word) { return uint8_t((word & 0x01u) | ((word >> 7) & 0xFEu)); }
    static constexpr uint16_t Widen(uint8_t bits) { return uint16_t((bits & 0x01u) | (unsigned(bits & 0xFEu) << 7)); }

    uint8_t m_bits = 0;
};

// Five bytes, packed: the coordinates are read and written as before, but a
// non-const reference cannot be bound to them (copy the value instead).
class CGlyphPoint {
public:
    // Zeroed rather than left undefined, so that a point read before it is
    // assigned gives a defined value.
    CGlyphPoint() = default;
    // Keeps the low 16 bits of x and y (two's complement) and the flags
    // PointFlag names.
    CGlyphPoint(int px, int py, int pflags)
        : x(static_cast<int16_t>(px)), y(static_cast<int16_t>(py)), flags(static_cast<unsigned>(pflags))
    {
    }

    bool IsOnCurve() const { return (flags & PointFlag::OnCurve) != 0; }
    bool HasFlag(uint16_t flag) const { return (flags & flag) != 0; }

    bool operator==(const CGlyphPoint& other) const
    {
        return x == other.x && y == other.y && uint16_t(flags) == uint16_t(other.flags);
    }

    int16_t x [[gnu::packed]] = 0;
    int16_t y [[gnu::packed]] = 0;
    PointFlagByte flags;
};
static_assert(sizeof(CGlyphPoint) == 5 && alignof(CGlyphPoint) == 1);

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
