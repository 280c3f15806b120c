#pragma once
// The stamps of the brush and the eraser: small 1-bit pictures whose set
// pixels the tools paint (rows counted upward, as they land in the image).
// A shape and size the tools do not offer has no mask and stamps nothing.

#include <cstddef>
#include <cstdint>
#include <vector>

struct BrushMask {
    int resourceId = 0;
    int size = 0; // nominal size, which places the stamp
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // row by row from the lowest, 1 = set

    bool IsSet(int x, int row) const { return pixels[size_t(row * width + x)] != 0; }
};

// Shapes: 0 round, 1 square, 2 rising diagonal, 3 falling diagonal.
const BrushMask* FindBrushMask(int shape, int size);
// Sizes 4, 6, 8 and 10.
const BrushMask* FindEraserMask(int size);
// All sixteen, in resource order 267 .. 282.
const std::vector<BrushMask>& AllBrushMasks();
