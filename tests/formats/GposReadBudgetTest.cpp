// What a GPOS table may expand to follows the bytes its lists and lookups
// reach, not its length: bytes that nothing points at, wherever they lie,
// give the table no more budget. And a pair set that many first glyphs name
// is read and held once: the store's entries of those glyphs share one list.

#include "formats/GposReadBudget.h"
#include "formats/GposReader.h"
#include "formats/SfntDirectory.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

void PutTableWord(QByteArray& out, size_t at, size_t value)
{
    ASSERT_LT(value, 0x10000u);
    out[qsizetype(at)] = char(value >> 8);
    out[qsizetype(at) + 1] = char(value & 0xFF);
}

QByteArray TableWords(std::initializer_list<uint16_t> words)
{
    QByteArray out;
    for (uint16_t word : words) {
        out.append(char(word >> 8));
        out.append(char(word & 0xFF));
    }
    return out;
}

// A GPOS whose kern (under DFLT) names one pair lookup: first glyphs 1-3
// all name one set, 5 by -10 and 6 by -20 (or, with `ownSets`, each a copy
// of it). `gap` bytes that nothing points at go before every structure but
// the header, and after the last.
QByteArray PaddedGpos(size_t gap, bool ownSets = false)
{
    QByteArray out = TableWords({1, 0, 0, 0, 0});
    const auto place = [&](const QByteArray& bytes) {
        out.append(QByteArray(qsizetype(gap), '\x5A'));
        const size_t at = size_t(out.size());
        out.append(bytes);
        return at;
    };
    const size_t scriptList = place(TableWords({1, 'D' << 8 | 'F', 'L' << 8 | 'T', 0}));
    const size_t script = place(TableWords({0, 0}));
    const size_t langSys = place(TableWords({0, 0xFFFF, 1, 0}));
    const size_t featureList = place(TableWords({1, 'k' << 8 | 'e', 'r' << 8 | 'n', 0}));
    const size_t feature = place(TableWords({0, 1, 0}));
    const size_t lookupList = place(TableWords({1, 0}));
    const size_t lookup = place(TableWords({2, 0, 1, 0}));
    const size_t subtable = place(TableWords({1, 0, 0x0004, 0, 3, 0, 0, 0}));
    const size_t coverage = place(TableWords({1, 3, 1, 2, 3}));
    std::vector<size_t> pairSets;
    for (size_t k = 0; k < (ownSets ? 3u : 1u); ++k)
        pairSets.push_back(place(TableWords({2, 5, uint16_t(-10), 6, uint16_t(-20)})));
    out.append(QByteArray(qsizetype(gap), '\x5A'));
    PutTableWord(out, 4, scriptList);
    PutTableWord(out, 6, featureList);
    PutTableWord(out, 8, lookupList);
    PutTableWord(out, scriptList + 6, script - scriptList);
    PutTableWord(out, script, langSys - script);
    PutTableWord(out, featureList + 6, feature - featureList);
    PutTableWord(out, lookupList + 2, lookup - lookupList);
    PutTableWord(out, lookup + 6, subtable - lookup);
    PutTableWord(out, subtable + 2, coverage - subtable);
    for (size_t k = 0; k < 3; ++k)
        PutTableWord(out, subtable + 10 + 2 * k, pairSets[ownSets ? k : 0] - subtable);
    return out;
}

std::vector<GPOS_PairEntry> KernStore(const QByteArray& gpos, uint64_t* spent = nullptr)
{
    const ByteReader table(gpos);
    ByteReader header = table;
    header.skip(4);
    ReadBudget budget = GposReadBudget(table);
    const uint64_t before = budget.left();
    LayoutLists lists;
    ReadLayoutLists(header, table, lists, budget);
    GposFeatureData data;
    ReadGposFeatureLookups(table, lists, MakeSfntTag("kern"), 100, data, budget);
    EXPECT_EQ(data.unread.damaged, 0u);
    if (spent)
        *spent = before - budget.left();
    return PairStore(data.pairSets, false);
}

TEST(GposReadBudget, BytesNothingPointsAtCountForNothingWhereverTheyLie)
{
    const QByteArray bare = PaddedGpos(0);
    ASSERT_EQ(GposReachedLength(ByteReader(bare)), uint64_t(bare.size()));
    const std::vector<GPOS_PairEntry> read = KernStore(bare);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].pairs.values(), (std::vector<GPOS_PairValue>{{5, -10}, {6, -20}}));
    for (size_t gap : {size_t(1), size_t(7), size_t(3000)}) {
        const QByteArray padded = PaddedGpos(gap);
        EXPECT_EQ(GposReachedLength(ByteReader(padded)), uint64_t(bare.size())) << gap;
        EXPECT_EQ(GposReadBudget(ByteReader(padded)).left(), GposReadBudget(ByteReader(bare)).left()) << gap;
        EXPECT_EQ(KernStore(padded), read) << gap;
    }
}

// A table whose lists cannot be read is not measured: its whole length counts.
TEST(GposReadBudget, ATableWhoseListsLieOutsideItCountsItsLength)
{
    QByteArray cut = PaddedGpos(0);
    PutTableWord(cut, 8, size_t(cut.size()) - 1);
    EXPECT_EQ(GposReachedLength(ByteReader(cut)), uint64_t(cut.size()));
}

GPOS_Pairdata2 Pair(uint16_t second, int16_t x, int16_t y = 0)
{
    GPOS_Pairdata2 pair;
    pair.second = second;
    pair.XAdvance = x;
    pair.YAdvance = y;
    return pair;
}

size_t DistinctLists(const std::vector<GPOS_PairEntry>& store)
{
    std::set<const void*> lists;
    for (const GPOS_PairEntry& entry : store)
        lists.insert(entry.pairs.Identity());
    return lists.size();
}

// First glyphs that name one set share one list in the store; a glyph that
// two subtables give pairs holds them merged in a list of its own; a set
// out of order is sorted; a set without pairs makes no entry.
TEST(GposPairStore, FirstGlyphsNamingOneSetShareOneList)
{
    const CopyOnWriteList<GPOS_Pairdata2> shared{Pair(9, -3, -30), Pair(4, -1, -10)};
    const std::vector<GPOS_Pairdata> sets{{7, shared}, {2, shared}, {5, shared}, {5, {Pair(6, -2, -20)}}, {3, {}}};
    for (bool vertical : {false, true}) {
        const std::vector<GPOS_PairEntry> store = PairStore(sets, vertical);
        const int16_t scale = vertical ? 10 : 1;
        const std::vector<GPOS_PairValue> sharedPairs{{4, int16_t(-1 * scale)}, {9, int16_t(-3 * scale)}};
        const std::vector<GPOS_PairValue> merged{{4, int16_t(-1 * scale)}, {6, int16_t(-2 * scale)}, {9, int16_t(-3 * scale)}};
        ASSERT_EQ(store.size(), 3u);
        EXPECT_EQ(store[0], (GPOS_PairEntry{2, sharedPairs}));
        EXPECT_EQ(store[1], (GPOS_PairEntry{5, merged}));
        EXPECT_EQ(store[2], (GPOS_PairEntry{7, sharedPairs}));
        EXPECT_EQ(store[0].pairs.Identity(), store[2].pairs.Identity());
        EXPECT_EQ(DistinctLists(store), 2u);
    }
}

// Read from a subtable, the set every first glyph names is one list; each
// name still pays for the set's records, as three sets of their own would.
TEST(GposPairStore, ASetReadForManyFirstGlyphsIsHeldOnceAndPaidForByEachName)
{
    uint64_t shared = 0;
    uint64_t own = 0;
    const std::vector<GPOS_PairEntry> store = KernStore(PaddedGpos(0), &shared);
    EXPECT_EQ(KernStore(PaddedGpos(0, true), &own), store);
    EXPECT_EQ(shared, own);
    ASSERT_EQ(store.size(), 3u);
    EXPECT_EQ(DistinctLists(store), 1u);
}

} // namespace
