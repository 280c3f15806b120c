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
    // The same order as CompareKernFlatData's, compared in line.
    const auto less = [](const KernFlatData& a, const KernFlatData& b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    };
    // A font's pair sets come in coverage order, each by second glyph, so the
    // list is usually in order already. Only a list without equal pairs is
    // left as it is: the sort would leave it the same, while equal pairs may
    // be reordered by it.
    const auto outOfStrictOrder = [&](const KernFlatData& a, const KernFlatData& b) { return !less(a, b); };
    if (std::adjacent_find(pairs.begin(), pairs.end(), outOfStrictOrder) == pairs.end())
        return;
    std::sort(pairs.begin(), pairs.end(), less);
}

void SortGposData(std::vector<GPOS_data>& data)
{
    // The same order as CompareGposDataByGlyph's, compared in line.
    std::sort(data.begin(), data.end(), [](const GPOS_data& a, const GPOS_data& b) { return a.glyph < b.glyph; });
}

void BuildPairStoreFromFlat(const std::vector<KernFlatData>& flat, std::vector<GPOS_PairEntry>& store)
{
    store.clear();
    // Each entry's pairs are one run of the list: sized once, not grown pair by pair.
    for (auto run = flat.begin(); run != flat.end();) {
        const uint16_t first = run->first;
        const auto end = std::find_if(run, flat.end(), [first](const KernFlatData& pair) { return pair.first != first; });
        GPOS_PairEntry& entry = store.emplace_back();
        entry.first = first;
        entry.pairs.reserve(size_t(end - run));
        for (; run != end; ++run)
            entry.pairs.push_back({run->second, run->value});
    }
}

bool SameClassKerning(const std::vector<KerningClassPairValues>& a, const std::vector<KerningClassPairValues>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const KerningClassPairValues& x, KerningClassPairValues y) {
                          y.source = x.source;
                          return x == y;
                      });
}
