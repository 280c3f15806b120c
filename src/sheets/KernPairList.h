#pragma once
// The per-character kerning page's working form of one orientation's pairs:
// a flat list kept sorted by (first, second), both unsigned, with each
// combination at most once, so that lookups are bisections and the list
// always shows in the order the font stores its pairs.

#include "formats/GposRecords.h"

#include <cstdint>
#include <span>
#include <vector>

using KernPairList = std::vector<KernFlatData>;

// Index of the pair, or -1.
int FindKernPair(const KernPairList& pairs, uint16_t first, uint16_t second);

struct KernPairPlace {
    int index = -1;
    bool inserted = false;
};
// Inserts the pair at its sorted place or replaces the value of an equal one.
KernPairPlace SetKernPair(KernPairList& pairs, uint16_t first, uint16_t second, int16_t value);
// Removes the pair; its former index, or -1 when it was absent.
int RemoveKernPair(KernPairList& pairs, uint16_t first, uint16_t second);

// The list after pairs read from a file, in file order, are added to it as
// SetKernPair would add them one by one: the last of a combination decides
// it, and, when `zeroRemoves`, a value 0 takes the combination out instead.
// Sorts once, so that a list of a hundred thousand rows takes no longer than
// the sort.
KernPairList WithKernPairsAdded(const KernPairList& pairs, std::vector<KernFlatData> added, bool zeroRemoves);

// Every pair of a store, sorted (the store's own order when it is sorted).
KernPairList FlattenPairStore(const std::vector<GPOS_PairEntry>& store);
// The store rebuilt from the list: one entry per first glyph; empty list, empty store.
void StorePairList(KernPairList pairs, std::vector<GPOS_PairEntry>& store);

// The pairs of one first glyph in a sorted list.
std::span<const KernFlatData> FirstGlyphRun(const KernPairList& pairs, uint16_t first);
