/*
 * Works on kerning pairs held as a flat vector in CompareKernFlatData's order. Lookups, single
 * edits and the run of one first glyph bisect that order and so count on it. Merging a read file
 * sorts the added pairs and then walks both lists once, and flattening a store sets up the order
 * if the store lacks it. A combination stands at most once in the results, provided the list
 * passed in already keeps that rule.
 */
#include "sheets/KernPairList.h"

#include <algorithm>

namespace {

KernPairList::const_iterator LowerBound(const KernPairList& pairs, uint16_t first, uint16_t second)
{
    const KernFlatData key{first, second, 0};
    return std::lower_bound(pairs.begin(), pairs.end(), key,
                            [](const KernFlatData& a, const KernFlatData& b) { return CompareKernFlatData(a, b) < 0; });
}

} // namespace

int FindKernPair(const KernPairList& pairs, uint16_t first, uint16_t second)
{
    const auto at = LowerBound(pairs, first, second);
    if (at == pairs.end() || at->first != first || at->second != second)
        return -1;
    return int(at - pairs.begin());
}

KernPairPlace SetKernPair(KernPairList& pairs, uint16_t first, uint16_t second, int16_t value)
{
    const auto at = LowerBound(pairs, first, second);
    // Kept as an index because the insertion below may move the vector's storage and leave the
    // iterator dangling.
    const int index = int(at - pairs.begin());
    if (at != pairs.end() && at->first == first && at->second == second) {
        pairs[size_t(index)].value = value;
        return {index, false};
    }
    pairs.insert(pairs.begin() + index, KernFlatData{first, second, value});
    return {index, true};
}

int RemoveKernPair(KernPairList& pairs, uint16_t first, uint16_t second)
{
    const int index = FindKernPair(pairs, first, second);
    if (index >= 0)
        pairs.erase(pairs.begin() + index);
    return index;
}

KernPairList WithKernPairsAdded(const KernPairList& pairs, std::vector<KernFlatData> added, bool zeroRemoves)
{
    const auto less = [](const KernFlatData& a, const KernFlatData& b) { return CompareKernFlatData(a, b) < 0; };
    // Stable, so that equal combinations stay in file order and the last of them can be picked
    // below.
    std::stable_sort(added.begin(), added.end(), less);
    KernPairList result;
    result.reserve(pairs.size() + added.size());
    auto kept = pairs.begin();
    for (size_t i = 0; i < added.size(); ++i) {
        const KernFlatData& pair = added[i];
        // Among equal combinations the one read last decides.
        if (i + 1 < added.size() && !less(pair, added[i + 1]))
            continue;
        for (; kept != pairs.end() && less(*kept, pair); ++kept)
            result.push_back(*kept);
        // The added pair takes the place of the kept one. With (5,7,10) held and (5,7,20), (5,7,0)
        // read, the 20 is skipped, the 10 is passed over here, and the 0 is left out when
        // zeroRemoves is set, so nothing remains of 5,7.
        if (kept != pairs.end() && !less(pair, *kept))
            ++kept;
        if (!(zeroRemoves && pair.value == 0))
            result.push_back(pair);
    }
    result.insert(result.end(), kept, pairs.end());
    return result;
}

KernPairList FlattenPairStore(const std::vector<GPOS_PairEntry>& store)
{
    KernPairList pairs;
    for (const GPOS_PairEntry& entry : store)
        for (const GPOS_PairValue& pair : entry.pairs)
            pairs.push_back({entry.first, pair.second, pair.value});
    const auto less = [](const KernFlatData& a, const KernFlatData& b) { return CompareKernFlatData(a, b) < 0; };
    // Stability keeps store order among equal combinations, which lets unique below keep the
    // first.
    if (!std::is_sorted(pairs.begin(), pairs.end(), less))
        std::stable_sort(pairs.begin(), pairs.end(), less);
    // A store read from a font may name a combination twice; the font applies the first.
    pairs.erase(std::unique(pairs.begin(), pairs.end(),
                            [](const KernFlatData& a, const KernFlatData& b) {
                                return a.first == b.first && a.second == b.second;
                            }),
                pairs.end());
    return pairs;
}

void StorePairList(KernPairList pairs, std::vector<GPOS_PairEntry>& store)
{
    SortKernFlatData(pairs);
    BuildPairStoreFromFlat(pairs, store);
}

std::span<const KernFlatData> FirstGlyphRun(const KernPairList& pairs, uint16_t first)
{
    const auto from = std::partition_point(pairs.begin(), pairs.end(), [first](const KernFlatData& p) { return p.first < first; });
    // From here on no first glyph is smaller, so equality splits the rest in two; an absent glyph
    // gives an empty span.
    const auto to = std::partition_point(from, pairs.end(), [first](const KernFlatData& p) { return p.first == first; });
    return {from, to};
}
