#pragma once
// The font-wide values a save recomputes from its glyphs (hhea and vhea
// extremes and the font's box), each the smallest or the largest of one value
// over the glyphs with points, gathered one glyph at a time.

#include "formats/OutlinePointBox.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

enum ExtentField : size_t {
    kAdvanceWidthMax,
    kMinLeftSideBearing,
    kMinRightSideBearing,
    kXMaxExtent,
    kAdvanceHeightMax,
    kMinTopSideBearing,
    kMinBottomSideBearing,
    kYMaxExtent,
    kBoxXMin,
    kBoxYMin,
    kBoxXMax,
    kBoxYMax,
    kExtentFieldCount
};

// Whether the field is the largest of its values, else the smallest.
constexpr bool TakesLargest(size_t field)
{
    return field == kAdvanceWidthMax || field == kXMaxExtent || field == kAdvanceHeightMax || field == kYMaxExtent
        || field == kBoxXMax || field == kBoxYMax;
}

using ExtentValues = std::array<int, kExtentFieldCount>;

// One glyph's share, from its metrics and the box of its points: in each
// direction the advance, the side bearing at the start, the space left at
// the far side and the extent from the origin.
inline ExtentValues GlyphExtentValues(int advance, int bearing, int vAdvance, int vBearing, const OutlinePointBox& box)
{
    const int width = box.xMax - box.xMin;
    const int height = box.yMax - box.yMin;
    return {advance, bearing, advance - bearing - width, bearing + width,
            vAdvance, vBearing, vAdvance - vBearing - height, vBearing + height,
            box.xMin, box.yMin, box.xMax, box.yMax};
}

// How many glyph boxes a save read from charstrings for the extents: of
// glyphs whose charstrings it keeps, and of those it re-encodes (their boxes
// before the change).
struct ExtentBoxReads {
    size_t kept = 0;
    size_t reencoded = 0;
};

class FontExtentTotals {
public:
    void Offer(size_t field, int value)
    {
        std::optional<int>& held = m_values[field];
        if (!held || (TakesLargest(field) ? value > *held : value < *held))
            held = value;
    }
    void Offer(const ExtentValues& values)
    {
        for (size_t field = 0; field < kExtentFieldCount; ++field)
            Offer(field, values[field]);
    }
    // No glyph with points was offered.
    bool None() const { return !m_values[kBoxXMin].has_value(); }
    // The extreme as gathered; 0 when none was offered.
    int Extreme(size_t field) const { return m_values[field].value_or(0); }
    // The extreme as the table field holds it, `none` when none was offered.
    int16_t Value(size_t field, int none = 0) const { return static_cast<int16_t>(m_values[field].value_or(none)); }
    uint16_t UnsignedValue(size_t field) const { return static_cast<uint16_t>(m_values[field].value_or(0)); }

private:
    std::array<std::optional<int>, kExtentFieldCount> m_values;
};
