#pragma once
// The box of a glyph's points in font units, as the glyph records keep it.

#include <cstdint>

// The box of every point, control points included; all 0 for no points.
struct OutlinePointBox {
    int16_t xMin = 0;
    int16_t yMin = 0;
    int16_t xMax = 0;
    int16_t yMax = 0;

    bool operator==(const OutlinePointBox&) const = default;
};
