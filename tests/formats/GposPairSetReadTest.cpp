// A pair-adjustment subtable's pair sets are read as whole arrays: a set whose
// records run past the end of the table is refused, not read from beyond it.

#include "formats/GposReader.h"

#include <gtest/gtest.h>

namespace {

// A format-1 pair subtable with one pair set under glyph 7, laid out as
// header, coverage, then the set last, so that cutting the table short cuts
// the set's records. Value format 1 is XAdvance alone, value format 2
// YPlacement alone: six bytes a pair.
QByteArray PairSubtable(uint16_t promisedPairs)
{
    return QByteArray::fromHex("0001"     // format 1
                               "000c"     // coverage at 12
                               "0004"     // value format 1: XAdvance
                               "0002"     // value format 2: YPlacement
                               "0001"     // one pair set
                               "0012"     // at 18
                               "0001" "0001" "0007" // coverage: glyph 7
                               ) +
           QByteArray::fromHex(QByteArray::number(promisedPairs, 16).rightJustified(4, '0')) +
           QByteArray::fromHex("0003" "ffce" "0009"  // glyph 3: -50 (second glyph's 9 passed over)
                               "0005" "0014" "0000"  // glyph 5: 20
                               "0008" "fff6" "0001"); // glyph 8: -10
}

TEST(GposPairSetRead, ASetRunningPastTheTableIsRefused)
{
    const struct {
        const char* name;
        uint16_t promisedPairs;
        int cutBytes;
        size_t pairsRead; // when read
        bool refused;
    } cases[] = {
        {"three pairs present", 3, 0, 3, false},
        {"fewer pairs promised than present", 2, 0, 2, false},
        {"last pair one byte short", 3, 1, 0, true},
        {"four promised, three present", 4, 0, 0, true},
        {"set count far past the end", 0xFFFF, 0, 0, true},
    };
    for (const auto& c : cases) {
        const QByteArray bytes = PairSubtable(c.promisedPairs).chopped(c.cutBytes);
        const ByteReader table(bytes);
        ReadBudget budget(bytes.size());
        std::vector<GPOS_Pairdata> pairSets;
        std::vector<KerningClassPairValues> classSets;
        if (c.refused) {
            EXPECT_THROW(ReadPairPosSubtable(table, 0, 100, budget, pairSets, classSets), ByteReadError) << c.name;
            continue;
        }
        ReadPairPosSubtable(table, 0, 100, budget, pairSets, classSets);
        ASSERT_EQ(pairSets.size(), 1u) << c.name;
        EXPECT_EQ(pairSets[0].first, 7) << c.name;
        ASSERT_EQ(pairSets[0].pairs.size(), c.pairsRead) << c.name;
        EXPECT_EQ(pairSets[0].pairs[0].second, 3) << c.name;
        EXPECT_EQ(pairSets[0].pairs[0].XAdvance, -50) << c.name;
        EXPECT_EQ(pairSets[0].pairs[0].YPlacement, 0) << c.name;
        EXPECT_EQ(pairSets[0].pairs[1].XAdvance, 20) << c.name;
    }
}

} // namespace
