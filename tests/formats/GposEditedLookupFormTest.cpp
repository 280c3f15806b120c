// An edited pair lookup that gains a subtable cannot be rewritten over its
// own table and is written anew. It keeps its type where its 16-bit
// offsets reach the subtables written for it, even though the subtable it
// replaced still lies in the copied source, and becomes an Extension lookup
// only where they cannot reach.

#include "formats/GposKeep.h"

#include <gtest/gtest.h>

namespace {

void PutWord(QByteArray& bytes, uint16_t value)
{
    bytes.append(char(value >> 8));
    bytes.append(char(value & 0xFF));
}

uint16_t WordAt(const QByteArray& bytes, size_t at)
{
    return uint16_t((uint8_t(bytes[qsizetype(at)]) << 8) | uint8_t(bytes[qsizetype(at + 1)]));
}

uint32_t LongAt(const QByteArray& bytes, size_t at)
{
    return (uint32_t(WordAt(bytes, at)) << 16) | WordAt(bytes, at + 2);
}

// A format-1 pair subtable for glyph `first`, its coverage right after the
// header and then its one set of `pairs` records (an advance each, 4 bytes
// a record).
QByteArray PairSubtableOf(uint16_t first, uint16_t pairs)
{
    QByteArray bytes;
    for (uint16_t word : {uint16_t(1), uint16_t(12), uint16_t(4), uint16_t(0), uint16_t(1), uint16_t(18)})
        PutWord(bytes, word);
    for (uint16_t word : {uint16_t(1), uint16_t(1), first, pairs})
        PutWord(bytes, word);
    for (uint16_t p = 0; p < pairs; ++p) {
        PutWord(bytes, uint16_t(p + 2));
        PutWord(bytes, uint16_t(-10));
    }
    return bytes;
}

// A GPOS with 'kern' in DFLT naming a single adjustment lookup and then a
// pair lookup of one subtable with `pairs` records, which lies last.
// Returns the table and where that subtable lies.
std::pair<QByteArray, size_t> KernTableWithLastPairSubtable(uint16_t pairs)
{
    QByteArray table;
    for (uint16_t word : {uint16_t(1), uint16_t(0), uint16_t(10), uint16_t(30), uint16_t(46)})
        PutWord(table, word);
    // ScriptList at 10: DFLT, its script at 8, default LangSys at 4 naming feature 0.
    for (uint16_t word : {uint16_t(1), uint16_t(0x4446), uint16_t(0x4C54), uint16_t(8), uint16_t(4), uint16_t(0),
                          uint16_t(0), uint16_t(0xFFFF), uint16_t(1), uint16_t(0)})
        PutWord(table, word);
    // FeatureList at 30: kern at 8, naming lookups 0 and 1.
    for (uint16_t word : {uint16_t(1), uint16_t(0x6B65), uint16_t(0x726E), uint16_t(8), uint16_t(0), uint16_t(2),
                          uint16_t(0), uint16_t(1)})
        PutWord(table, word);
    // LookupList at 46: two lookups at 6 and 14 from it.
    const size_t list = size_t(table.size());
    for (uint16_t word : {uint16_t(2), uint16_t(6), uint16_t(14)})
        PutWord(table, word);
    // Lookup 0: type 1, its subtable at 16; lookup 1: type 2, its subtable at 22.
    for (uint16_t word : {uint16_t(1), uint16_t(0), uint16_t(1), uint16_t(16), uint16_t(2), uint16_t(0), uint16_t(1),
                          uint16_t(22)})
        PutWord(table, word);
    // Single adjustment of glyph 1 (format 1, XAdvance), then the pair subtable.
    for (uint16_t word : {uint16_t(1), uint16_t(8), uint16_t(4), uint16_t(uint16_t(-5)), uint16_t(1), uint16_t(1),
                          uint16_t(1), uint16_t(0)})
        PutWord(table, word);
    table.chop(2);
    const size_t pairAt = size_t(table.size());
    EXPECT_EQ(pairAt, list + 6 + 8 + 8 + 14);
    table += PairSubtableOf(1, pairs);
    return {table, pairAt};
}

// The real subtables of lookup `index` of a written table, behind any
// Extension, and its type as written.
std::pair<uint16_t, std::vector<size_t>> LookupAsWritten(const QByteArray& table, size_t index)
{
    const size_t list = WordAt(table, 8);
    const size_t lookup = list + WordAt(table, list + 2 + 2 * index);
    const uint16_t type = WordAt(table, lookup);
    std::vector<size_t> subtables;
    for (size_t s = 0; s < WordAt(table, lookup + 4); ++s) {
        const size_t at = lookup + WordAt(table, lookup + 6 + 2 * s);
        subtables.push_back(type == 9 ? at + LongAt(table, at + 4) : at);
    }
    return {type, subtables};
}

struct FormCase {
    const char* name;
    uint16_t replacedPairs;
    uint16_t insertedPairs;
    uint16_t expectedType;
};

class EditedLookupForm : public testing::TestWithParam<FormCase> {};

TEST_P(EditedLookupForm, KeepsItsTypeWhereItsOffsetsReach)
{
    // The font's pair subtable runs about 40 KB, last in the table; the
    // edit replaces it and puts another subtable before it.
    const auto [source, pairAt] = KernTableWithLastPairSubtable(10000);
    GposLookupEditPlan plan;
    plan.patched = source;
    const QByteArray replaced = PairSubtableOf(1, GetParam().replacedPairs);
    const QByteArray inserted = PairSubtableOf(3, GetParam().insertedPairs);
    plan.replaced[pairAt] = {replaced};
    plan.insertedBefore[pairAt] = {inserted};

    const std::optional<QByteArray> written = WriteEditedGpos(plan);
    ASSERT_TRUE(written);
    EXPECT_EQ(LookupAsWritten(*written, 0).first, 1);
    const auto [type, subtables] = LookupAsWritten(*written, 1);
    EXPECT_EQ(type, GetParam().expectedType);
    ASSERT_EQ(subtables.size(), 2u);
    EXPECT_EQ(written->mid(qsizetype(subtables[0]), inserted.size()), inserted);
    EXPECT_EQ(written->mid(qsizetype(subtables[1]), replaced.size()), replaced);
}

INSTANTIATE_TEST_SUITE_P(
    Subtables, EditedLookupForm,
    testing::Values(
        // A long subtable put before a short one: both starts lie within reach.
        FormCase{"LongAndShortReach", 4, 7000, 2},
        // Two long ones: past the replaced one, the second starts out of reach.
        FormCase{"TwoLongDoNot", 7000, 7000, 9}),
    [](const testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

} // namespace
