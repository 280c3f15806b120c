/*
 * Builds the brush and eraser stamps as 0/1 pixel lists and looks them up by tool choice. Both
 * finders turn a choice into a resource id and search the shared list for it, so an id named there
 * must also be built, or the lookup gives null. The list is made on first use and is constant from
 * then on, which keeps the returned pointers valid; callers don't own them.
 */
#include "bitmap/BrushMasks.h"

#include <algorithm>
#include <functional>

namespace {

BrushMask MakeMask(int resourceId, int size, const std::function<bool(int x, int row)>& set)
{
    BrushMask mask{resourceId, size, size, size, std::vector<uint8_t>(size_t(size * size))};
    for (int row = 0; row < size; ++row)
        for (int x = 0; x < size; ++x)
            mask.pixels[size_t(row * size + x)] = set(x, row) ? 1 : 0;
    return mask;
}

// The 7-pixel disc: rows 0 and 6 hold columns 2-4, rows 1 and 5 columns 1-5.
bool InRoundSeven(int x, int row)
{
    // Distance to the nearer of the top and bottom rows: row 5 gives min(5, 1) = 1, so columns 1
    // to 5 are set.
    const int edge = std::min(row, 6 - row);
    return edge >= 2 || (edge == 1 && x >= 1 && x <= 5) || (edge == 0 && x >= 2 && x <= 4);
}

std::vector<BrushMask> BuildMasks()
{
    const auto full = [](int, int) { return true; };
    std::vector<BrushMask> masks;
    masks.push_back(MakeMask(267, 1, full));
    masks.push_back(MakeMask(268, 4, [](int x, int row) { return !((x == 0 || x == 3) && (row == 0 || row == 3)); }));
    masks.push_back(MakeMask(269, 7, InRoundSeven));
    masks.push_back(MakeMask(270, 10, full));
    masks.push_back(MakeMask(271, 4, full));
    masks.push_back(MakeMask(272, 6, full));
    masks.push_back(MakeMask(273, 8, full));
    // Sizes in id order, not ascending: 274 is 10, 275 is 3, 276 is 7, and 277 to 279 repeat this.
    // The table in FindBrushMask relies on the pairing.
    const int diagonalSizes[] = {10, 3, 7};
    for (int i = 0; i < 3; ++i) {
        const int size = diagonalSizes[i];
        masks.push_back(MakeMask(274 + i, size, [](int x, int row) { return x == row; }));
    }
    for (int i = 0; i < 3; ++i) {
        const int size = diagonalSizes[i];
        // Row 0 is the lowest, so this diagonal falls: size 3 sets (0, 2), (1, 1) and (2, 0).
        masks.push_back(MakeMask(277 + i, size, [size](int x, int row) { return row == size - 1 - x; }));
    }
    masks.push_back(MakeMask(280, 2, full));
    masks.push_back(MakeMask(281, 5, full));
    masks.push_back(MakeMask(282, 8, full));
    return masks;
}

const BrushMask* ByResource(int resourceId)
{
    for (const BrushMask& mask : AllBrushMasks())
        if (mask.resourceId == resourceId)
            return &mask;
    return nullptr;
}

} // namespace

const std::vector<BrushMask>& AllBrushMasks()
{
    static const std::vector<BrushMask> masks = BuildMasks();
    return masks;
}

const BrushMask* FindBrushMask(int shape, int size)
{
    struct Entry {
        int shape, size, resourceId;
    };
    static constexpr Entry kTable[] = {
        {0, 1, 267}, {0, 4, 268}, {0, 7, 269}, {1, 2, 280}, {1, 5, 281},  {1, 8, 282},
        {2, 3, 275}, {2, 7, 276}, {2, 10, 274}, {3, 3, 278}, {3, 7, 279}, {3, 10, 277},
    };
    for (const Entry& entry : kTable)
        if (entry.shape == shape && entry.size == size)
            return ByResource(entry.resourceId);
    return nullptr;
}

const BrushMask* FindEraserMask(int size)
{
    switch (size) {
    case 4: return ByResource(271);
    case 6: return ByResource(272);
    case 8: return ByResource(273);
    case 10: return ByResource(270);
    default: return nullptr;
    }
}
