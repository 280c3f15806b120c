// The per-character page's rows over the stores: what they show and where a
// change lands must be what a flat sorted list would hold, and a store is
// taken as the font applies it, its lists shared wherever the store already
// holds them in order.

#include "sheets/KernPairRows.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

// The rows a flat list shows under the filter of `only`.
KernPairList Shown(const KernPairList& all, std::optional<uint16_t> only)
{
    if (!only)
        return all;
    const std::span<const KernFlatData> run = FirstGlyphRun(all, *only);
    return KernPairList(run.begin(), run.end());
}

::testing::AssertionResult RowsAre(const CKernPairRows& rows, const KernPairList& shown)
{
    if (rows.size() != shown.size())
        return ::testing::AssertionFailure() << rows.size() << " rows, " << shown.size() << " expected";
    for (size_t row = 0; row < shown.size(); ++row) {
        if (!(rows[row] == shown[row]))
            return ::testing::AssertionFailure() << "row " << row << " differs";
        if (rows.Find(shown[row].first, shown[row].second) != int(row))
            return ::testing::AssertionFailure() << "row " << row << " is not found where it is";
    }
    if (!(rows.ToList() == shown))
        return ::testing::AssertionFailure() << "the rows walked differ from those indexed";
    return ::testing::AssertionSuccess();
}

// Every change a page can make, in a long random run, against the flat list
// the rows stand for: the row each change reports, the rows after it and
// their search; a filter turned on and off on the way.
TEST(KernPairRows, EveryChangeLandsWhereTheFlatListPutsIt)
{
    std::mt19937 random(144);
    const uint16_t firsts[] = {0, 1, 2, 7, 8, 300, 0x8000, 0xFFFF};
    std::vector<GPOS_PairEntry> store;
    // Two first glyphs share one list, as a pair set several first glyphs name.
    const GposPairList shared(std::vector<GPOS_PairValue>{{3, -10}, {5, -20}, {0x9000, 7}});
    store.push_back({2, shared});
    store.push_back({8, shared});
    store.push_back({300, {}});
    CKernPairRows rows(store);
    KernPairList flat = FlattenPairStore(store);
    std::optional<uint16_t> only;
    for (int step = 0; step < 4000; ++step) {
        SCOPED_TRACE(step);
        const uint16_t first = firsts[random() % std::size(firsts)];
        const uint16_t second = uint16_t(random() % 3 == 0 ? 0x9000 + random() % 3 : random() % 12);
        const int16_t value = int16_t(int(random() % 200) - 100);
        switch (random() % 7) {
        case 0: {
            only = random() % 2 ? std::optional<uint16_t>(first) : std::nullopt;
            rows.ShowOnly(only);
            break;
        }
        case 1:
        case 2: {
            const int was = FindKernPair(Shown(flat, only), first, second);
            const int removed = rows.Remove(first, second);
            RemoveKernPair(flat, first, second);
            ASSERT_EQ(removed, was);
            break;
        }
        default: {
            const KernPairPlace place = rows.Set(first, second, value);
            KernPairList shown = Shown(flat, only);
            const KernPairPlace expected = !only || *only == first ? SetKernPair(shown, first, second, value)
                                                                   : KernPairPlace{-1, FindKernPair(flat, first, second) < 0};
            SetKernPair(flat, first, second, value);
            ASSERT_EQ(place.index, expected.index);
            ASSERT_EQ(place.inserted, expected.inserted);
            break;
        }
        }
        ASSERT_TRUE(RowsAre(rows, Shown(flat, only)));
        ASSERT_EQ(rows.TotalSize(), flat.size());
    }
    // The list the store's two first glyphs share is as read: each change made a list of the rows' own.
    EXPECT_EQ(shared.values(), (std::vector<GPOS_PairValue>{{3, -10}, {5, -20}, {0x9000, 7}}));
}

TEST(KernPairRows, AStoreIsTakenAsTheFontAppliesItSharingEveryListHeldInOrder)
{
    const GposPairList sorted(std::vector<GPOS_PairValue>{{3, -1}, {9, -2}});
    const GposPairList unsorted(std::vector<GPOS_PairValue>{{9, -3}, {3, -4}});
    const GposPairList twice(std::vector<GPOS_PairValue>{{4, -5}, {4, -6}, {6, -7}});
    const struct {
        const char* name;
        std::vector<GPOS_PairEntry> store;
        // The first glyphs whose list the rows share with the store.
        std::vector<uint16_t> shares;
    } cases[] = {
        {"in order, one list named by three", {{1, sorted}, {2, sorted}, {0x8000, sorted}}, {1, 2, 0x8000}},
        {"entries out of order", {{0x8000, sorted}, {1, sorted}}, {1, 0x8000}},
        {"a list out of order", {{1, unsorted}, {2, sorted}}, {2}},
        {"a second glyph named twice: the first applies", {{1, twice}, {2, sorted}}, {2}},
        {"a first glyph in two entries: the first applies", {{1, sorted}, {1, twice}, {2, sorted}}, {2}},
        {"an entry of no pairs", {{1, {}}, {2, sorted}}, {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CKernPairRows rows(c.store);
        EXPECT_TRUE(RowsAre(rows, FlattenPairStore(c.store)));
        for (const CKernPairRows::Entry& entry : rows.Entries()) {
            const bool shares = std::find(c.shares.begin(), c.shares.end(), entry.first) != c.shares.end();
            const auto held = std::find_if(c.store.begin(), c.store.end(),
                                           [&](const GPOS_PairEntry& e) { return e.first == entry.first; });
            ASSERT_NE(held, c.store.end());
            EXPECT_EQ(entry.pairs.Identity() == held->pairs.Identity(), shares) << entry.first;
        }
        EXPECT_TRUE(FirstGlyphsChanged(rows, CKernPairRows(c.store)).empty());
    }
}

// What a change is: pairs of another value, added or taken out; a list
// retyped back to what it held, or emptied where the store had no pairs, is
// none. A list shared with the store is the same without a look.
TEST(KernPairRows, TheFirstGlyphsChangedAreThoseWhosePairsDiffer)
{
    const GposPairList held(std::vector<GPOS_PairValue>{{3, -1}, {9, -2}});
    const std::vector<GPOS_PairEntry> store{{1, held}, {2, held}, {5, {}}};
    const struct {
        const char* name;
        std::function<void(CKernPairRows&)> change;
        std::vector<uint16_t> changed;
    } cases[] = {
        {"nothing", [](CKernPairRows&) {}, {}},
        {"a value retyped", [](CKernPairRows& r) { r.Set(2, 9, -8); }, {2}},
        {"a value retyped back", [](CKernPairRows& r) {
             r.Set(2, 9, -8);
             r.Set(2, 9, -2);
         }, {}},
        {"a pair added", [](CKernPairRows& r) { r.Set(1, 4, -8); }, {1}},
        {"a pair taken out", [](CKernPairRows& r) { r.Remove(1, 3); }, {1}},
        {"a first glyph of its own", [](CKernPairRows& r) { r.Set(7, 4, -8); }, {7}},
        {"added and taken out again", [](CKernPairRows& r) {
             r.Set(7, 4, -8);
             r.Remove(7, 4);
         }, {}},
        {"an empty entry given a pair", [](CKernPairRows& r) { r.Set(5, 4, -8); }, {5}},
        {"every pair taken out", [](CKernPairRows& r) { r.ReplaceShown({}); }, {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CKernPairRows loaded(store);
        CKernPairRows rows = loaded;
        c.change(rows);
        EXPECT_EQ(FirstGlyphsChanged(rows, loaded), c.changed);
    }
}

} // namespace
