// The sets of a layout subtable (GPOS pair sets, GSUB alternate sets) are
// read as whole arrays: a set whose records run past the end of the table is
// not read from beyond it. A pair set holds no pair then, and the subtable's
// other sets still read; an alternate subtable is refused. Sets that all
// share one offset and come to more than the table's budget are refused
// before any is read, the budget left to the rest of the table.

#include "formats/GposReader.h"
#include "formats/GsubReader.h"

#include <gtest/gtest.h>

namespace {

QByteArray Word(uint16_t value)
{
    return QByteArray::fromHex(QByteArray::number(value, 16).rightJustified(4, '0'));
}

// A format-1 pair subtable with one pair set under glyph 7, laid out as
// header, coverage, then the set last, so that cutting the table short cuts
// the set's records. Value format 1 is XAdvance alone, value format 2
// YPlacement alone: six bytes a pair.
QByteArray PairSubtable(uint16_t promised)
{
    return QByteArray::fromHex("0001"     // format 1
                               "000c"     // coverage at 12
                               "0004"     // value format 1: XAdvance
                               "0002"     // value format 2: YPlacement
                               "0001"     // one pair set
                               "0012"     // at 18
                               "0001" "0001" "0007") // coverage: glyph 7
           + Word(promised)
           + QByteArray::fromHex("0003" "ffce" "0009"   // glyph 3: -50 (second glyph's 9 passed over)
                                 "0005" "0014" "0000"   // glyph 5: 20
                                 "0008" "fff6" "0001"); // glyph 8: -10
}

// A format-1 alternate subtable with one set under glyph 7, laid out the same way.
QByteArray AlternateSubtable(uint16_t promised)
{
    return QByteArray::fromHex("0001"     // format 1
                               "0008"     // coverage at 8
                               "0001"     // one alternate set
                               "000e"     // at 14
                               "0001" "0001" "0007") // coverage: glyph 7
           + Word(promised) + QByteArray::fromHex("0003" "0005" "0008");
}

// The first set's entries, as (glyph, value) with value 0 for alternates.
using Entries = std::vector<std::pair<uint16_t, int16_t>>;

Entries ReadPairSet(const ByteReader& table)
{
    ReadBudget budget(table.size());
    std::vector<GPOS_Pairdata> pairSets;
    std::vector<KerningClassPairValues> classSets;
    ReadPairPosSubtable(table, 0, 100, GposAxis::Horizontal, budget, pairSets, classSets);
    EXPECT_EQ(pairSets.size(), 1u);
    EXPECT_EQ(pairSets.at(0).first, 7);
    Entries entries;
    for (const GPOS_Pairdata2& pair : pairSets.at(0).pairs) {
        EXPECT_EQ(pair.YPlacement, 0); // the second glyph's value is not the first's
        entries.push_back({pair.second, pair.XAdvance});
    }
    return entries;
}

Entries ReadAlternateSet(const ByteReader& table)
{
    ReadBudget budget(table.size());
    std::vector<CLMT_AlternateTrad> sets;
    ReadAlternateSubstSubtable(table, 0, 100, budget, sets);
    EXPECT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets.at(0).glyph, 7);
    Entries entries;
    for (uint16_t glyph : sets.at(0).alternates)
        entries.push_back({glyph, 0});
    return entries;
}

TEST(LayoutSetRead, ASetRunningPastTheTableIsNotReadFromBeyondIt)
{
    const Entries pairs = {{3, -50}, {5, 20}, {8, -10}};
    const Entries alternates = {{3, 0}, {5, 0}, {8, 0}};
    const struct {
        const char* name;
        QByteArray (*subtable)(uint16_t promised);
        Entries (*read)(const ByteReader& table);
        uint16_t promised;
        int cutBytes;
        Entries expected; // when read
        bool refused;
    } cases[] = {
        {"pairs: three present", PairSubtable, ReadPairSet, 3, 0, pairs, false},
        {"pairs: fewer promised than present", PairSubtable, ReadPairSet, 2, 0, {{3, -50}, {5, 20}}, false},
        {"pairs: last one byte short", PairSubtable, ReadPairSet, 3, 1, {}, false},
        {"pairs: four promised, three present", PairSubtable, ReadPairSet, 4, 0, {}, false},
        {"pairs: count far past the end", PairSubtable, ReadPairSet, 0xFFFF, 0, {}, false},
        {"alternates: three present", AlternateSubtable, ReadAlternateSet, 3, 0, alternates, false},
        {"alternates: last one byte short", AlternateSubtable, ReadAlternateSet, 3, 1, {}, true},
        {"alternates: four promised, three present", AlternateSubtable, ReadAlternateSet, 4, 0, {}, true},
    };
    for (const auto& c : cases) {
        const QByteArray bytes = c.subtable(c.promised).chopped(c.cutBytes);
        const ByteReader table(bytes);
        if (c.refused)
            EXPECT_THROW(c.read(table), ByteReadError) << c.name;
        else
            EXPECT_EQ(c.read(table), c.expected) << c.name;
    }
}

// A format-1 subtable (pair or alternate) of `sets` sets that all share one
// set of `records` records: `head` holds the fields before the set count,
// the Coverage (glyph 7) follows the shared set.
QByteArray SharedSetsSubtable(const QByteArray& head, uint16_t sets, uint16_t records, int recordBytes)
{
    const int setAt = int(head.size()) + 2 + 2 * sets;
    const int coverageAt = setAt + 2 + records * recordBytes;
    QByteArray subtable = head;
    subtable.replace(2, 2, Word(uint16_t(coverageAt)));
    subtable += Word(sets);
    for (uint16_t i = 0; i < sets; ++i)
        subtable += Word(uint16_t(setAt));
    subtable += Word(records) + QByteArray(records * recordBytes, '\0');
    return subtable + QByteArray::fromHex("0001" "0001" "0007");
}

TEST(LayoutSetRead, SetsSharedPastTheBudgetAreRefusedBeforeAnyIsRead)
{
    const struct {
        const char* name;
        QByteArray head; // format, Coverage offset (filled in), then the fields before the set count
        int recordBytes;
        void (*read)(const ByteReader& table, ReadBudget& budget);
    } cases[] = {
        {"pair sets", QByteArray::fromHex("0001" "0000" "0004" "0000"), 4,
         [](const ByteReader& table, ReadBudget& budget) {
             std::vector<GPOS_Pairdata> pairSets;
             std::vector<KerningClassPairValues> classSets;
             ReadPairPosSubtable(table, 0, 100, GposAxis::Horizontal, budget, pairSets, classSets);
         }},
        {"alternate sets", QByteArray::fromHex("0001" "0000"), 2,
         [](const ByteReader& table, ReadBudget& budget) {
             std::vector<CLMT_AlternateTrad> sets;
             ReadAlternateSubstSubtable(table, 0, 100, budget, sets);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 2,000 sets of 1,000 records: two million, past the floor of a
        // table this small.
        const QByteArray bytes = SharedSetsSubtable(c.head, 2000, 1000, c.recordBytes);
        const ByteReader table(bytes);
        ReadBudget budget(table.size());
        const uint64_t before = budget.left();
        EXPECT_THROW(c.read(table, budget), ReadBudgetExceeded);
        // Only the set offsets were paid for.
        EXPECT_EQ(budget.left(), before - 2000);

        // Within the budget the same shape reads whole.
        const QByteArray fits = SharedSetsSubtable(c.head, 20, 1000, c.recordBytes);
        ReadBudget enough(fits.size());
        EXPECT_NO_THROW(c.read(ByteReader(fits), enough));
        EXPECT_EQ(enough.left(), ReadBudget(fits.size()).left() - 20 - 20 * 1000 - 1);
    }
}

} // namespace
