// A pair or single adjustment subtable written anew that does not fit its
// 16-bit offsets is spread over as many subtables as it needs: each within
// reach, and read back in order they hold every pair set (entry) given, in
// glyph order, with its values.

#include "formats/ByteReader.h"
#include "formats/GposSubtableCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Index 2 goes with bit 2 of a value format (0x0004), the horizontal advance.
GposRawValue Advance(int16_t value)
{
    GposRawValue raw;
    raw.fields[2] = value;
    return raw;
}

// `sets` pair sets of `pairs` pairs each, first glyphs descending when
// `reversed` (the writer puts them in glyph order).
GposRawPairFormat1 PairSets(uint16_t sets, uint16_t pairs, bool reversed)
{
    GposRawPairFormat1 subtable;
    subtable.valueFormat1 = 0x0004;
    for (uint16_t s = 0; s < sets; ++s) {
        GposRawPairSet set;
        // Both orders give the same even glyphs: 12 sets run 2, 4 ... 24, or 24, 22 ... 2 when
        // reversed.
        set.first = uint16_t(reversed ? 2 * sets - 2 * s : 2 + 2 * s);
        // Values lie between -1 and -97 and shift with the first glyph, so a set read back under a
        // neighbour's glyph shows: glyph 2 starts at -3, glyph 4 at -5.
        for (uint16_t p = 0; p < pairs; ++p)
            set.pairs.push_back({uint16_t(1 + p), Advance(int16_t(-1 - (set.first + p) % 97)), {}});
        subtable.sets.push_back(std::move(set));
    }
    return subtable;
}

TEST(GposSubtableSplit, PairSetsPastReachAreSpreadOverSubtablesThatHoldThemAll)
{
    // A set takes 2 + 4 * pairs bytes: 48 sets of 1000 pairs come to 48 * 4002 = 192096. With 8000
    // pairs a set is 32002 bytes, so the size limit below lets no part hold more than two, and 12
    // sets need at least six parts.
    const struct {
        const char* name;
        uint16_t sets;
        uint16_t pairs;
        bool reversed;
        size_t atLeast; // subtables
    } cases[] = {
        {"fits whole", 10, 100, false, 1},
        {"three times the reach", 48, 1000, false, 3},
        {"one set each", 12, 8000, true, 6},
        {"many small sets", 4000, 4, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GposRawPairFormat1 given = PairSets(c.sets, c.pairs, c.reversed);
        const std::optional<std::vector<QByteArray>> parts = EncodePairFormat1(given);
        ASSERT_TRUE(parts.has_value());
        EXPECT_GE(parts->size(), c.atLeast);
        std::vector<GposRawPairSet> read;
        for (const QByteArray& part : *parts) {
            // A part may run past 64 KB, since an offset has to reach only the start of a set, not
            // its end.
            EXPECT_LE(part.size(), 0x10000 + 6 * 4096);
            const GposRawPairFormat1 back = ReadRawPairFormat1(ByteReader(part), 0);
            EXPECT_EQ(back.valueFormat1, 0x0004);
            read.insert(read.end(), back.sets.begin(), back.sets.end());
        }
        // Sorted only after encoding, so the writer still meets the descending order. What was
        // read is left unsorted: the comparison by position also checks the order of the parts and
        // of the sets in them.
        std::sort(given.sets.begin(), given.sets.end(),
                  [](const GposRawPairSet& a, const GposRawPairSet& b) { return a.first < b.first; });
        ASSERT_EQ(read.size(), given.sets.size());
        for (size_t s = 0; s < read.size(); ++s) {
            ASSERT_EQ(read[s].first, given.sets[s].first);
            ASSERT_EQ(read[s].pairs.size(), given.sets[s].pairs.size());
            for (size_t p = 0; p < read[s].pairs.size(); ++p) {
                ASSERT_EQ(read[s].pairs[p].second, given.sets[s].pairs[p].second);
                ASSERT_EQ(read[s].pairs[p].first, given.sets[s].pairs[p].first);
            }
        }
    }
}

TEST(GposSubtableSplit, SingleAdjustmentsPastReachAreSpreadOverSubtablesThatHoldThemAll)
{
    GposRawSinglePos given;
    given.valueFormat = 0x0005;
    // At two values of 2 bytes each, 20000 glyphs need 80000 bytes, more than 16-bit offsets span.
    // The two cycles meet at multiples of 350, where both values are zero: those entries must come
    // back as well.
    for (uint32_t glyph = 1; glyph <= 20000; ++glyph) {
        GposRawValue value;
        value.fields[0] = int16_t(-int(glyph % 50));
        value.fields[2] = int16_t(-int(glyph % 70));
        given.entries.push_back({uint16_t(glyph), value});
    }
    const std::optional<std::vector<QByteArray>> parts = EncodeSinglePos(given);
    ASSERT_TRUE(parts.has_value());
    EXPECT_GE(parts->size(), 2u);
    std::vector<GposRawSingle> read;
    for (const QByteArray& part : *parts) {
        const GposRawSinglePos back = ReadRawSinglePos(ByteReader(part), 0);
        read.insert(read.end(), back.entries.begin(), back.entries.end());
    }
    // The entries were given in ascending glyph order, so they compare by position without
    // sorting.
    ASSERT_EQ(read.size(), given.entries.size());
    for (size_t i = 0; i < read.size(); ++i) {
        ASSERT_EQ(read[i].glyph, given.entries[i].glyph);
        ASSERT_EQ(read[i].value, given.entries[i].value);
    }
}

} // namespace
