#include "sheets/KernPairList.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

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
    const auto to = std::partition_point(from, pairs.end(), [first](const KernFlatData& p) { return p.first == first; });
    return {from, to};
}

bool SameRun(std::span<const KernFlatData> a, std::span<const KernFlatData> b)
{
    // A run may hold thousands of pairs: compared as bytes, which a pair's
    // fields are without padding.
    static_assert(std::has_unique_object_representations_v<KernFlatData>);
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size_bytes()) == 0);
}

std::vector<uint16_t> FirstGlyphsChanged(const KernPairList& now, const KernPairList& loaded)
{
    std::vector<uint16_t> changed;
    // Each run's end is found by bisection and the runs compared whole, so
    // that lists of millions of pairs cost about one comparison of their bytes.
    const auto runFrom = [](const KernPairList& list, KernPairList::const_iterator at, uint16_t first) {
        return std::partition_point(at, list.end(), [first](const KernFlatData& p) { return p.first == first; });
    };
    auto a = now.begin();
    auto b = loaded.begin();
    while (a != now.end() || b != loaded.end()) {
        const uint16_t first = b == loaded.end() || (a != now.end() && a->first < b->first) ? a->first : b->first;
        const auto aEnd = a != now.end() && a->first == first ? runFrom(now, a, first) : a;
        const auto bEnd = b != loaded.end() && b->first == first ? runFrom(loaded, b, first) : b;
        if (!SameRun({a, aEnd}, {b, bEnd}))
            changed.push_back(first);
        a = aEnd;
        b = bEnd;
    }
    return changed;
}

void StoreFirstGlyphRun(std::span<const KernFlatData> run, uint16_t first, std::vector<GPOS_PairEntry>& store)
{
    std::erase_if(store, [first](const GPOS_PairEntry& entry) { return entry.first == first; });
    if (run.empty())
        return;
    std::vector<GPOS_PairValue> pairs;
    pairs.reserve(run.size());
    for (const KernFlatData& pair : run)
        pairs.push_back({pair.second, pair.value});
    const auto at = std::partition_point(store.begin(), store.end(), [first](const GPOS_PairEntry& e) { return e.first < first; });
    store.insert(at, GPOS_PairEntry{first, std::move(pairs)});
}

KernPairList KeepFirstGlyph(const KernPairList& all, uint16_t first)
{
    const std::span<const KernFlatData> run = FirstGlyphRun(all, first);
    return KernPairList(run.begin(), run.end());
}

KernPairList MergeFirstGlyph(const KernPairList& all, uint16_t first, const KernPairList& shown)
{
    KernPairList others;
    others.reserve(all.size());
    for (const KernFlatData& pair : all)
        if (pair.first != first)
            others.push_back(pair);
    return WithKernPairsAdded(others, shown, false);
}
