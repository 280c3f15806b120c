#include "formats/GposRecords.h"

#include <algorithm>

int CompareGposDataByGlyph(const GPOS_data& a, const GPOS_data& b)
{
    return static_cast<int>(a.glyph) - static_cast<int>(b.glyph);
}

int CompareKernFlatData(const KernFlatData& a, const KernFlatData& b)
{
    if (a.first != b.first)
        return static_cast<int>(a.first) - static_cast<int>(b.first);
    return static_cast<int>(a.second) - static_cast<int>(b.second);
}

void SortKernFlatData(std::vector<KernFlatData>& pairs)
{
    std::sort(pairs.begin(), pairs.end(),
              [](const KernFlatData& a, const KernFlatData& b) { return CompareKernFlatData(a, b) < 0; });
}

void SortGposData(std::vector<GPOS_data>& data)
{
    std::sort(data.begin(), data.end(),
              [](const GPOS_data& a, const GPOS_data& b) { return CompareGposDataByGlyph(a, b) < 0; });
}

void BuildPairStoreFromFlat(const std::vector<KernFlatData>& flat, std::vector<GPOS_PairEntry>& store)
{
    store.clear();
    for (const KernFlatData& pair : flat) {
        if (store.empty() || store.back().first != pair.first)
            store.push_back({pair.first, {}});
        store.back().pairs.push_back({pair.second, pair.value});
    }
}
