// An edited pair lookup that gains a subtable cannot be rewritten over its
// own table and is written anew. The subtable it replaced is left out of
// what is written, so its new subtables lie near it and it keeps its type
// wherever its 16-bit offsets reach them; it becomes an Extension lookup
// only where they cannot. Bytes of the replaced subtable another lookup
// still reaches are kept, wherever they lie in it, and that lookup reads as
// it did.

#include "formats/ByteReader.h"
#include "formats/GposKeep.h"
#include "formats/GposSubtableCodec.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

void PutWords(QByteArray& bytes, std::initializer_list<int> words)
{
    for (int word : words) {
        bytes.append(char((word >> 8) & 0xFF));
        bytes.append(char(word & 0xFF));
    }
}

uint16_t WordAt(const QByteArray& bytes, size_t at)
{
    return ByteReader(bytes).u16At(at);
}

// A format-1 pair subtable for glyph `first` with one set of `pairs`
// records (an advance each, 4 bytes a record), its coverage right after the
// header or, with `coverageLast`, after the pair set.
QByteArray PairSubtableOf(int first, int pairs, bool coverageLast = false)
{
    const int setAt = coverageLast ? 12 : 18;
    const int coverageAt = coverageLast ? 12 + 2 + 4 * pairs : 12;
    QByteArray bytes;
    PutWords(bytes, {1, coverageAt, 4, 0, 1, setAt});
    QByteArray coverage;
    PutWords(coverage, {1, 1, first});
    if (!coverageLast)
        bytes += coverage;
    PutWords(bytes, {pairs});
    for (int p = 0; p < pairs; ++p)
        PutWords(bytes, {p + 2, -10});
    if (coverageLast)
        bytes += coverage;
    return bytes;
}

// Where a pair subtable of PairSubtableOf(first, pairs, coverageLast)
// keeps its coverage.
size_t CoverageOf(int pairs, bool coverageLast)
{
    return coverageLast ? size_t(12 + 2 + 4 * pairs) : 12;
}

struct KernTable {
    QByteArray bytes;
    size_t pairAt = 0;
};

// A GPOS with 'kern' in DFLT naming a single adjustment lookup (glyph 1,
// -5) and then a pair lookup of one subtable with `pairs` records, which
// lies last. With `sharedCoverage` the single adjustment's coverage is the
// pair subtable's own.
KernTable KernTableWithLastPairSubtable(int pairs, bool coverageLast, bool sharedCoverage)
{
    QByteArray table;
    PutWords(table, {1, 0, 10, 30, 46});
    // ScriptList: DFLT, its script at 8, default LangSys at 4 naming feature 0.
    PutWords(table, {1, 0x4446, 0x4C54, 8, 4, 0, 0, 0xFFFF, 1, 0});
    // FeatureList: kern at 8, naming lookups 0 and 1.
    PutWords(table, {1, 0x6B65, 0x726E, 8, 0, 2, 0, 1});
    // LookupList: lookup 0 (type 1) at 6, its subtable 16 further; lookup 1
    // (type 2) at 14, its subtable 22 further.
    PutWords(table, {2, 6, 14, 1, 0, 1, 16, 2, 0, 1, 22});
    const size_t singleAt = size_t(table.size());
    const size_t pairAt = singleAt + 14;
    EXPECT_EQ(singleAt, 68u);
    const size_t coverage = sharedCoverage ? pairAt + CoverageOf(pairs, coverageLast) - singleAt : 8;
    // The single adjustment, then a coverage of glyph 1 of its own.
    PutWords(table, {1, int(coverage), 4, -5, 1, 1, 1});
    table += PairSubtableOf(1, pairs, coverageLast);
    return {table, pairAt};
}

struct WrittenLookup {
    uint16_t type = 0;
    std::vector<size_t> subtables; // behind any Extension
};

WrittenLookup LookupAsWritten(const QByteArray& table, size_t index)
{
    const size_t list = WordAt(table, 8);
    const size_t lookup = list + WordAt(table, list + 2 + 2 * index);
    WrittenLookup written{WordAt(table, lookup), {}};
    for (size_t s = 0; s < WordAt(table, lookup + 4); ++s) {
        const size_t at = lookup + WordAt(table, lookup + 6 + 2 * s);
        written.subtables.push_back(written.type == 9 ? at + ByteReader(table).u32At(at + 4) : at);
    }
    return written;
}

// What a shaper takes from the single adjustment lookup 0: its covered
// glyphs with their values.
std::string SingleLookupAsRead(const QByteArray& table)
{
    const WrittenLookup lookup = LookupAsWritten(table, 0);
    std::ostringstream out;
    out << "type " << lookup.type;
    for (size_t at : lookup.subtables) {
        const GposRawSinglePos single = ReadRawSinglePos(ByteReader(table), at);
        for (const GposRawSingle& entry : single.entries)
            out << " | glyph " << entry.glyph << " advance " << entry.value.fields[2];
    }
    return out.str();
}

struct FormCase {
    const char* name;
    int insertedPairs;
    int replacedPairs;
    bool coverageLast;
    bool sharedCoverage;
    uint16_t expectedType;
};

void PrintTo(const FormCase& form, std::ostream* out)
{
    *out << form.name;
}

class EditedLookupForm : public testing::TestWithParam<FormCase> {};

TEST_P(EditedLookupForm, KeepsItsTypeWhereItsOffsetsReach)
{
    // The font's pair subtable runs about 40 KB, last in the table; the
    // edit replaces it and puts another subtable before it.
    const FormCase& form = GetParam();
    const KernTable source = KernTableWithLastPairSubtable(10000, form.coverageLast, form.sharedCoverage);
    GposLookupEditPlan plan;
    plan.patched = source.bytes;
    const QByteArray inserted = PairSubtableOf(3, form.insertedPairs);
    const QByteArray replaced = PairSubtableOf(1, form.replacedPairs);
    plan.insertedBefore[source.pairAt] = {inserted};
    plan.replaced[source.pairAt] = {replaced};

    const std::optional<QByteArray> written = WriteEditedGpos(plan);
    ASSERT_TRUE(written);
    EXPECT_EQ(SingleLookupAsRead(*written), SingleLookupAsRead(source.bytes));
    EXPECT_EQ(SingleLookupAsRead(*written), "type 1 | glyph 1 advance -5");
    const WrittenLookup edited = LookupAsWritten(*written, 1);
    EXPECT_EQ(edited.type, form.expectedType);
    ASSERT_EQ(edited.subtables.size(), 2u);
    EXPECT_EQ(written->mid(qsizetype(edited.subtables[0]), inserted.size()), inserted);
    EXPECT_EQ(written->mid(qsizetype(edited.subtables[1]), replaced.size()), replaced);
}

INSTANTIATE_TEST_SUITE_P(
    Subtables, EditedLookupForm,
    testing::Values(
        // The replaced subtable left out: a short subtable after a long one
        // lies within reach.
        FormCase{"LongThenShortReach", 7000, 4, false, false, 2},
        FormCase{"TwoLongReach", 7000, 7000, true, false, 2},
        // The first new subtable alone runs past 64 KB: the second cannot be
        // reached from a lookup of 16-bit offsets.
        FormCase{"PastReachIsExtension", 16400, 4, false, false, 9},
        // The single adjustment shares the replaced subtable's coverage: the
        // coverage stays, the pair set after it goes.
        FormCase{"SharedCoverageKeptRestLeftOut", 7000, 4, false, true, 2},
        // The shared coverage lies after the old pair set: it is kept and
        // moved up, and the single adjustment's offset follows it.
        FormCase{"SharedCoverageAfterTheLeftOutMovesUp", 7000, 4, true, true, 2}),
    [](const testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

} // namespace
