// An edited pair lookup that gains a subtable cannot be rewritten over its
// own table and is written anew. The subtable it replaced is left out of
// what is written, so its new subtables lie near it and it keeps its type
// wherever its 16-bit offsets reach them; it becomes an Extension lookup
// only where they cannot. Bytes of the replaced subtable another lookup
// still reaches are kept, wherever they lie in it, and that lookup reads as
// it did.

#include "common/TestSupport.h"
#include "formats/ByteReader.h"
#include "formats/GposKeep.h"
#include "formats/GposReach.h"
#include "formats/GposSubtableCodec.h"

#include <QFile>
#include <QTemporaryDir>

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
    // The forms found from their sizes are those every try finds by writing.
    EXPECT_EQ(written, WriteEditedGpos(plan, GposFormSearch::ByWriting));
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

// A GPOS fontTools compiles with a pair lookup first and then lookups of
// the other types (single, cursive, mark to base, mark to ligature with
// device tables, mark to mark, chained context) whose tables lie after it.
constexpr char kRichGpos[] = R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.pens.ttGlyphPen import TTGlyphPen
glyphs = ['.notdef', 'A', 'V', 'W', 'f_i', 'acute', 'grave']
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(glyphs)
fb.setupCharacterMap({0x41: 'A', 0x56: 'V', 0x57: 'W'})
fb.setupGlyf({g: TTGlyphPen(None).glyph() for g in glyphs})
fb.setupHorizontalMetrics({g: (500, 0) for g in glyphs})
fb.setupHorizontalHeader()
fb.setupPost()
addOpenTypeFeaturesFromString(fb.font, """
languagesystem DFLT dflt;
markClass [acute grave] <anchor 100 500> @TOP;
lookup KERN { pos A V -80; pos A W -60; pos V A -70; pos W A -50; } KERN;
lookup SHIFT { pos A 10; pos V <5 0 20 0>; } SHIFT;
feature kern { lookup KERN; } kern;
feature curs { pos cursive A <anchor 0 0> <anchor 500 0>; pos cursive V <anchor 10 0> <anchor NULL>; } curs;
feature mark {
  pos base [A V] <anchor 250 600> mark @TOP;
  pos ligature f_i <anchor 100 500> mark @TOP ligComponent <anchor 300 500 <device 12 -1> <device 0 0>> mark @TOP;
} mark;
feature mkmk { pos mark acute <anchor 100 700> mark @TOP; } mkmk;
feature dist {
  pos [A V] A' lookup SHIFT W;
  pos V' lookup SHIFT [A W] W;
  pos A' lookup SHIFT V' lookup SHIFT;
} dist;
""")
open(sys.argv[1], 'wb').write(fb.font['GPOS'].compile(fb.font))
)";

// Prints the lookups from the third argument's index on that read otherwise
// in the second table than in the first, and the first lookup's pairs in
// the second.
constexpr char kCompareGpos[] = R"(
import io, sys
from fontTools.ttLib import TTFont, newTable
from fontTools.misc.xmlWriter import XMLWriter
font = TTFont()
font.setGlyphOrder(['.notdef', 'A', 'V', 'W', 'f_i', 'acute', 'grave'])
def lookups(path):
    table = newTable('GPOS')
    table.decompile(open(path, 'rb').read(), font)
    return table.table.LookupList.Lookup
def xml(lookup):
    out = io.StringIO()
    lookup.toXML(XMLWriter(out), font)
    return out.getvalue()
was, now = lookups(sys.argv[1]), lookups(sys.argv[2])
print('differ', [i for i in range(int(sys.argv[3]), len(was)) if i >= len(now) or xml(was[i]) != xml(now[i])])
kern = now[0].SubTable[0]
print(now[0].LookupType, [(g, r.SecondGlyph, r.Value1.XAdvance)
                          for g, s in zip(kern.Coverage.glyphs, kern.PairSet) for r in s.PairValueRecord])
)";

QString WrittenTo(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return path;
}

class EditedLookupOfEveryType : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_sourcePath = m_dir.filePath(QStringLiteral("source.bin"));
        RunPython(QString::fromLatin1(kRichGpos), {m_sourcePath});
        m_source = ReadWholeFile(m_sourcePath);
        ASSERT_FALSE(m_source.isEmpty());
    }
    QString Compared(const QByteArray& other, int from)
    {
        return RunPython(QString::fromLatin1(kCompareGpos),
                         {m_sourcePath, WrittenTo(m_dir, QStringLiteral("other.bin"), other), QString::number(from)});
    }

    QTemporaryDir m_dir;
    QString m_sourcePath;
    QByteArray m_source;
};

// Every byte no lookup reaches blanked, past the lists, every lookup of
// every type reads as it did: nothing a lookup uses is missed.
TEST_F(EditedLookupOfEveryType, WhatTheLookupsReachIsAllTheyRead)
{
    const size_t list = WordAt(m_source, 8);
    const size_t lookups = WordAt(m_source, list);
    GposReach reach(m_source);
    for (size_t i = 0; i < lookups; ++i)
        reach.AddLookup(list + WordAt(m_source, list + 2 + 2 * i));
    QByteArray blanked = m_source.left(qsizetype(list + 2 + 2 * lookups));
    blanked.resize(m_source.size(), '\0');
    for (const GposByteSpan& span : reach.Reached(0))
        blanked.replace(qsizetype(span.begin), qsizetype(span.end - span.begin),
                        m_source.mid(qsizetype(span.begin), qsizetype(span.end - span.begin)));
    EXPECT_TRUE(Compared(blanked, 0).startsWith(QStringLiteral("differ []"))) << Compared(blanked, 0).toStdString();
}

// The pair subtable replaced, every lookup of every other type reads as it
// did, and the pair lookup holds the new pairs.
TEST_F(EditedLookupOfEveryType, TheOtherLookupsReadAsTheyDid)
{
    GposLookupEditPlan plan;
    plan.patched = m_source;
    plan.replaced[LookupAsWritten(m_source, 0).subtables.at(0)] = {PairSubtableOf(1, 2)};
    const std::optional<QByteArray> written = WriteEditedGpos(plan);
    ASSERT_TRUE(written);
    EXPECT_EQ(Compared(*written, 1), QStringLiteral("differ []\n2 [('A', 'V', -10), ('A', 'W', -10)]"));
}

} // namespace
