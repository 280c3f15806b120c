// Saving keeps what the user did not change: tables that grow wherever they
// lie in the file, a collection face written as a font of its own, the GPOS
// features, lookups (with their flags) and language systems the editor does
// not edit, and the name records it does not write. Checked with
// ots-sanitize, fontTools and HarfBuzz by tests/data/check_kept_font.py.

#include "common/TestSupport.h"
#include "formats/ByteWriter.h"
#include "formats/SfntDirectory.h"
#include "model/KivrelDoc.h"
#include "model/SfntFixtures.h"
#include "platform/CodeConversion.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

bool OpenKeptFont(CKivrelDoc& doc, const QString& path)
{
    doc.m_LoadContext.byAutomation = true;
    return doc.LoadFontFile(path);
}

// Every argument list the fixture's GPOS features answer to. They leave out
// what the edits of KeepsEveryOtherFeature change: the pair L T, and in the
// Japanese font the pair あ い and う.
const QStringList kMarkShapes = {
    QStringLiteral("--text=AVATO"),
    QStringLiteral("--text=A\u0301V"),            // kerning across a mark (IgnoreMarks)
    QStringLiteral("--text=O\u0301\u0300T"),      // mark on base, mark on mark
    QStringLiteral("--text=O\u0300\u0301\u0301"), // mark on mark skips marks outside its filtering set
    QStringLiteral("--text=A\u0301V --script=latn --language=tr"),
};
const QStringList kCjkShapes = {
    QStringLiteral("--text=いあく、。"),
    QStringLiteral("--text=いあく、。 --features=palt"),
    QStringLiteral("--text=いあく、。 --features=halt"),
    QStringLiteral("--text=いあく、。 --direction=ttb"),
    QStringLiteral("--text=いあく、。 --direction=ttb --features=vhal"),
    QStringLiteral("--text=いあく、。 --direction=ttb --features=vpal"),
    QStringLiteral("--text=いあ。 --script=kana --language=ja --features=palt"),
    QStringLiteral("--text=いあ。 --script=hani --features=halt"),
};

ProgramRun CheckKept(const QString& source, const QString& saved, const QStringList& same,
                     const QStringList& options = {})
{
    QStringList arguments = QStringList{TestDataPath(QStringLiteral("check_kept_font.py")), source, saved} + options;
    for (const QString& shape : same)
        arguments << QStringLiteral("--same") << shape;
    return RunProgram(QStringLiteral("/usr/bin/python3"), arguments, -1);
}

// hb-shape's positions: per glyph its x offset and x (or, vertically, y) advance.
struct ShapedGlyph {
    int offset = 0;
    int advance = 0;
    bool operator==(const ShapedGlyph&) const = default;
};

std::vector<ShapedGlyph> Shape(const QString& font, const QString& arguments, bool vertical = false)
{
    const ProgramRun run = RunProgram(QStringLiteral("hb-shape"),
                                      QStringList{font} + arguments.split(u' ') + QStringList{QStringLiteral("--no-glyph-names")});
    std::vector<ShapedGlyph> glyphs;
    static const QRegularExpression item(QStringLiteral("=\\d+(?:@(-?\\d+),(-?\\d+))?\\+(-?\\d+)(?:,(-?\\d+))?"));
    for (auto match = item.globalMatch(run.output); match.hasNext();) {
        const auto m = match.next();
        glyphs.push_back({m.captured(1).toInt(), vertical ? m.captured(4).toInt() : m.captured(3).toInt()});
    }
    return glyphs;
}

class SaveKeeps : public RecordedMessagesTest {
protected:
    QString Target(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

// The same font with its tables in file order, `lastTag` moved to the end.
QByteArray WithTableLast(const QByteArray& font, uint32_t lastTag)
{
    SfntDirectory directory;
    const ByteReader in(font);
    ReadSfntOffsetTable(in, 0, directory);
    ReadSfntTableDirectory(in, 0, directory);
    std::vector<sfnt_TableDirectoryEntry> order(directory.entries.begin(),
                                                directory.entries.begin() + directory.numTables);
    std::stable_sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
        return std::pair(a.tag == lastTag, a.offset) < std::pair(b.tag == lastTag, b.offset);
    });
    QByteArray out = font.left(qsizetype(SfntDirectory::kOffsetTableSize + directory.numTables * SfntDirectory::kRecordSize));
    for (sfnt_TableDirectoryEntry& entry : order) {
        const QByteArray table = font.mid(entry.offset, entry.length);
        entry.offset = uint32_t(out.size());
        out += table + QByteArray((4 - table.size() % 4) % 4, '\0');
    }
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.tag < b.tag; });
    ByteWriter records;
    for (const sfnt_TableDirectoryEntry& entry : order)
        sfnt_TableDirectoryEntry::VisitFields(entry, FieldWriter{records});
    const QByteArray bytes = records.take();
    out.replace(qsizetype(SfntDirectory::kOffsetTableSize), bytes.size(), bytes);
    return out;
}

TEST_F(SaveKeeps, GrowingTablesSaveWhereverTheyLie)
{
    // The short names of the first font grow by several times on save and
    // lie at the very end of its file.
    struct Case {
        const char* font;
        const char* lastTag; // nullptr: the file as generated
        bool editKerning;
    } const cases[] = {
        {"keep-name-last.otf", nullptr, false},
        {"keep-cjk.otf", "name", true},
        {"keep-cjk.otf", "hmtx", true},
        {"keep-cjk.otf", "vmtx", true},
        {"keep-cjk.otf", "GPOS", true},
        {"keep-cjk.otf", "CFF ", true},
        {"keep-marks.otf", "name", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.font) + " " + (c.lastTag ? c.lastTag : "-"));
        QString source = FixturePath(c.font);
        if (c.lastTag) {
            source = Target(QStringLiteral("last-") + QString::fromLatin1(c.lastTag).trimmed() + QStringLiteral(".otf"));
            QFile file(source);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            char tag[5] = {};
            std::copy_n(c.lastTag, 4, tag);
            file.write(WithTableLast(ReadWholeFile(FixturePath(c.font)), MakeSfntTag(tag)));
        }
        CKivrelDoc doc;
        ASSERT_TRUE(OpenKeptFont(doc, source));
        const uint16_t a = doc.GetGlyphIndex(0x3042, 0, CodeKind::Unicode, 0);
        const uint16_t i = doc.GetGlyphIndex(0x3044, 0, CodeKind::Unicode, 0);
        if (c.editKerning)
            doc.SetKernPairs(a, {{i, -90}});
        const QString target = Target(QStringLiteral("saved.otf"));
        ASSERT_TRUE(doc.WriteFontFile(target)) << recorder().messages().front().text.toStdString();
        EXPECT_TRUE(NothingShown());
        const ProgramRun result = CheckKept(source, target, {});
        EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
        if (c.editKerning)
            EXPECT_EQ(Shape(target, QStringLiteral("--text=あい")).front().advance, 1000 - 90);

        CKivrelDoc again;
        ASSERT_TRUE(OpenKeptFont(again, target));
        EXPECT_EQ(again.m_Names.family.english, doc.m_Names.family.english);
    }
}

// The GPOS table of a single font file, empty when it has none.
QByteArray GposOf(const QString& path)
{
    const QByteArray font = ReadWholeFile(path);
    SfntDirectory directory;
    ReadSfntOffsetTable(ByteReader(font), 0, directory);
    ReadSfntTableDirectory(ByteReader(font), 0, directory);
    const sfnt_TableDirectoryEntry* gpos = FindSfntTable(directory, SfntTag::GPOS);
    return gpos ? font.mid(gpos->offset, gpos->length) : QByteArray();
}

TEST_F(SaveKeeps, UnchangedStoresWriteTheGposBackByteForByte)
{
    for (const char* name : {"keep-marks.otf", "keep-cjk.otf", "aj1-small.otf"}) {
        SCOPED_TRACE(name);
        CKivrelDoc doc;
        ASSERT_TRUE(OpenKeptFont(doc, FixturePath(name)));
        doc.SetModifiedFlag(true);
        const QString target = Target(QStringLiteral("unchanged.otf"));
        ASSERT_TRUE(doc.WriteFontFile(target));
        EXPECT_FALSE(GposOf(target).isEmpty());
        EXPECT_EQ(GposOf(target), GposOf(FixturePath(name)));
    }
}

TEST_F(SaveKeeps, StoreFeatureTheFontLacksJoinsEveryLanguageSystem)
{
    // The kana font has palt alone, under DFLT and kana.
    const QString source = FixturePath("kana.otf");
    CKivrelDoc doc;
    ASSERT_TRUE(OpenKeptFont(doc, source));
    ASSERT_TRUE(doc.m_kern.empty());
    const auto glyph = [&](char16_t c) { return doc.GetGlyphIndex(c, 0, CodeKind::Unicode, 0); };
    doc.SetKernPairs(glyph(u'あ'), {{glyph(u'い'), -60}});
    doc.SetModifiedFlag(true);
    const QString target = Target(QStringLiteral("kana-kerned.otf"));
    ASSERT_TRUE(doc.WriteFontFile(target));

    const ProgramRun result = CheckKept(source, target, {QStringLiteral("--text=いうあ --features=palt")});
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    for (const char* script : {"kana", "latn", "hani"}) {
        SCOPED_TRACE(script);
        const QString text = QStringLiteral("--text=あい --script=") + QString::fromLatin1(script);
        EXPECT_EQ(Shape(target, text).front().advance, Shape(source, text).front().advance - 60);
    }
}

// The font's 4,096 'halt' lookups pass the merged LookupList's 16-bit
// offsets once each is an Extension lookup, but not as the font holds them:
// a pair added is saved, and every lookup it does not touch is written as
// its own bytes, type and flags with it. The added lookup is a pair
// adjustment lookup of its own type, its subtable within reach.
TEST_F(SaveKeeps, ManyLookupsAreWrittenAsReadBesideAPairAdded)
{
    const QString target = Target(QStringLiteral("many-lookups.otf"));
    QFile source(FixturePath("keep-many-lookups.otf"));
    ASSERT_TRUE(source.copy(target)) << source.errorString().toStdString() << " " << target.toStdString();
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    CKivrelDoc doc;
    ASSERT_TRUE(OpenKeptFont(doc, target));
    const auto glyph = [&](char16_t c) { return doc.GetGlyphIndex(c, 0, CodeKind::Unicode, 0); };
    doc.SetKernPairs(glyph(u'あ'), {{glyph(u'い'), -60}});
    doc.SetModifiedFlag(true);
    ASSERT_TRUE(doc.WriteFontFile(target));
    EXPECT_TRUE(NothingShown());

    const ProgramRun lookups = RunProgram(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont\n"
                        "was, now = (TTFont(p)['GPOS'].table.LookupList.Lookup for p in sys.argv[1:3])\n"
                        "print(sum((a.LookupType, a.LookupFlag) == (b.LookupType, b.LookupFlag) for a, b in zip(was, now)),"
                        " len(now) - len(was), now[-1].LookupType)\n"),
         FixturePath("keep-many-lookups.otf"), target},
        -1);
    EXPECT_EQ(lookups.output.trimmed(), QStringLiteral("4097 1 2"));
    const QString text = QStringLiteral("--text=あい --script=kana");
    EXPECT_EQ(Shape(target, text).front().advance, Shape(FixturePath("keep-many-lookups.otf"), text).front().advance - 60);
}

// Edited and saved again and again, the font keeps its features and its GPOS
// does not grow from one save to the next.
TEST_F(SaveKeeps, RepeatedSavesKeepFeaturesWithoutGrowing)
{
    QString current = FixturePath("keep-cjk.otf");
    std::vector<qsizetype> lengths;
    for (int16_t value : {-60, -70, -80, -90}) {
        CKivrelDoc doc;
        ASSERT_TRUE(OpenKeptFont(doc, current));
        const auto glyph = [&](char16_t c) { return doc.GetGlyphIndex(c, 0, CodeKind::Unicode, 0); };
        doc.SetKernPairs(glyph(u'あ'), {{glyph(u'い'), value}});
        const QString target = Target(QStringLiteral("again%1.otf").arg(-value));
        ASSERT_TRUE(doc.WriteFontFile(target));
        EXPECT_EQ(Shape(target, QStringLiteral("--text=あい")).front().advance, 1000 + value);
        lengths.push_back(GposOf(target).size());
        current = target;
    }
    EXPECT_EQ(lengths[1], lengths[2]);
    EXPECT_EQ(lengths[2], lengths[3]);
    const ProgramRun result = CheckKept(FixturePath("keep-cjk.otf"), current, kCjkShapes);
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
}

// A pair new to the font goes into a lookup of its own; saved again and
// again with another new pair each time, the font keeps that one lookup and
// extends it, rather than adding a lookup per save. Every pair typed shapes,
// and the font passes ots-sanitize.
TEST_F(SaveKeeps, PairsAddedSaveAfterSaveShareTheLookupAdded)
{
    const auto lookupCount = [](const QString& font) {
        const ProgramRun run = RunProgram(
            QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont\n"
                            "print(len(TTFont(sys.argv[1])['GPOS'].table.LookupList.Lookup))"),
             font});
        return run.output.trimmed().toInt();
    };
    const QString source = FixturePath("keep-cjk.otf");
    const int before = lookupCount(source);
    QString current = source;
    const QString pairs[] = {QStringLiteral("かく"), QStringLiteral("さし"), QStringLiteral("たち"),
                             QStringLiteral("なに"), QStringLiteral("はひ")};
    int value = -10;
    for (const QString& pair : pairs) {
        SCOPED_TRACE(pair.toStdString());
        CKivrelDoc doc;
        ASSERT_TRUE(OpenKeptFont(doc, current));
        const auto glyph = [&](QChar c) { return doc.GetGlyphIndex(c.unicode(), 0, CodeKind::Unicode, 0); };
        doc.SetKernPairs(glyph(pair[0]), {{glyph(pair[1]), int16_t(value)}});
        doc.SetModifiedFlag(true);
        const QString target = Target(QStringLiteral("added%1.otf").arg(-value));
        ASSERT_TRUE(doc.WriteFontFile(target));
        EXPECT_TRUE(NothingShown());
        EXPECT_EQ(lookupCount(target), before + 1);
        current = target;
        value -= 10;
    }
    EXPECT_TRUE(Sanitizes(current));
    value = -10;
    for (const QString& pair : pairs) {
        EXPECT_EQ(Shape(current, QStringLiteral("--script=kana --text=") + pair).front().advance, 1000 + value)
            << pair.toStdString();
        value -= 10;
    }
}

// 273 language systems share one LangSys and one Feature table of kern
// and palt. Edited and saved, the table keeps them shared (it grows by the
// edit, not by a table per language system) and its lookups keep their
// types, it passes ots-sanitize, and the edit shapes under a language
// system far down the list.
TEST_F(SaveKeeps, SharedListTablesStayShared)
{
    const QString source = FixturePath("keep-many-systems.otf");
    CKivrelDoc doc;
    ASSERT_TRUE(OpenKeptFont(doc, source));
    const auto glyph = [&](char16_t c) { return doc.GetGlyphIndex(c, 0, CodeKind::Unicode, 0); };
    doc.SetPalt({glyph(u'あ'), -10, -40});
    doc.SetKernPairs(glyph(u'あ'), {{glyph(u'う'), -25}});
    doc.SetModifiedFlag(true);
    const QString target = Target(QStringLiteral("systems.otf"));
    ASSERT_TRUE(doc.WriteFontFile(target));
    EXPECT_TRUE(NothingShown());
    EXPECT_LT(GposOf(target).size(), GposOf(source).size() + 96);
    EXPECT_TRUE(Sanitizes(target));
    const QString far = QStringLiteral(" --script=s029 --language=L007");
    EXPECT_EQ(Shape(target, QStringLiteral("--text=あ --features=palt") + far).front().advance, 960);
    EXPECT_EQ(Shape(target, QStringLiteral("--text=あう --features=kern") + far).front().advance, 975);
    EXPECT_EQ(Shape(target, QStringLiteral("--text=あい --features=kern") + far).front().advance, 1000);
    // あ-い taken out of the kern lookup leaves it a pair adjustment lookup,
    // and the lookup added for あ-う is one too: no Extension lookups in a
    // table their offsets reach.
    const ProgramRun types = RunProgram(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont\n"
                        "print(*(l.LookupType for l in TTFont(sys.argv[1])['GPOS'].table.LookupList.Lookup))"),
         target});
    EXPECT_EQ(types.output.trimmed(), QStringLiteral("2 1 2"));
}

// The kerning lookups of the font's own GPOS, a pair lookup, a class lookup
// and an Extension lookup, stay as the font holds them: after a
// class-kerning edit every lookup is still named, none is added, and the
// class values in the font are the edited ones only.
TEST_F(SaveKeeps, ClassKerningEditsLeaveNoOldKerningLookupBehind)
{
    CKivrelDoc doc;
    ASSERT_TRUE(OpenKeptFont(doc, FixturePath("aj1-small.otf")));
    ASSERT_FALSE(doc.m_kernClasses.empty());
    ASSERT_FALSE(doc.m_kernClasses[0].values.empty());
    doc.m_kernClasses[0].values[0].value = -321;
    doc.SetModifiedFlag(true);
    const QString target = Target(QStringLiteral("classes.otf"));
    ASSERT_TRUE(doc.WriteFontFile(target));
    EXPECT_TRUE(NothingShown());

    // Per lookup: named by a feature (1/0), then the class values of its
    // class subtables, behind Extensions too.
    const QString script = QStringLiteral(R"(
import sys
from fontTools.ttLib import TTFont
gpos = TTFont(sys.argv[1])['GPOS'].table
named = {i for r in gpos.FeatureList.FeatureRecord for i in r.Feature.LookupListIndex}
for index, lookup in enumerate(gpos.LookupList.Lookup):
    values = []
    for sub in lookup.SubTable:
        sub = sub.ExtSubTable if lookup.LookupType == 9 else sub
        if getattr(sub, 'Format', 0) == 2 and hasattr(sub, 'Class1Record'):
            values += [c2.Value1.XAdvance for c1 in sub.Class1Record for c2 in c1.Class2Record if c2.Value1]
    print(int(index in named), *values)
)");
    const ProgramRun run = RunProgram(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, target});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    const QStringList lookups = run.output.split(u'\n', Qt::SkipEmptyParts);
    int classLookups = 0;
    for (const QString& line : lookups) {
        EXPECT_TRUE(line.startsWith(u'1')) << "a lookup no feature names: " << line.toStdString();
        if (line.contains(QStringLiteral("-321")))
            ++classLookups;
    }
    EXPECT_EQ(classLookups, 1) << run.output.toStdString();
    EXPECT_EQ(lookups.size(), 6) << "the font's own six: " << run.output.toStdString();
    EXPECT_TRUE(Sanitizes(target));
}

// Per chained contextual record: its position in the input, then what the
// lookup it names holds (each subtable's type, glyphs and values, behind
// Extensions too), or "none" when the index names no lookup.
QString ChainedRecordTargets(const QString& font)
{
    const QString script = QStringLiteral(R"(
import sys
from fontTools.ttLib import TTFont
lookups = TTFont(sys.argv[1])['GPOS'].table.LookupList.Lookup
def subtables(lookup):
    for sub in lookup.SubTable:
        yield (sub.ExtensionLookupType, sub.ExtSubTable) if lookup.LookupType == 9 else (lookup.LookupType, sub)
def held(index):
    if index >= len(lookups):
        return 'none'
    parts = []
    for kind, sub in subtables(lookups[index]):
        values = getattr(sub, 'Value', None)
        values = values if isinstance(values, list) else [values]
        glyphs = sub.Coverage.glyphs if getattr(sub, 'Coverage', None) else []
        parts.append(f'{kind} {glyphs} {[sorted(vars(v).items()) for v in values if v]}')
    return ' / '.join(parts)
for lookup in lookups:
    for kind, sub in subtables(lookup):
        if kind == 8:
            for record in sub.PosLookupRecord:
                print(record.SequenceIndex, held(record.LookupListIndex))
)");
    const ProgramRun run = RunProgram(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, font});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    return run.output;
}

// The chained contextual lookup names the lookups it applies by index, and
// they lie behind the pair lookup a class-kerning edit makes redundant: after
// the edit its records still name the same adjustments, and the text it
// applies to shapes as before.
TEST_F(SaveKeeps, ChainedLookupsKeepTheirLookupsThroughAClassKerningEdit)
{
    const QString source = FixturePath("keep-chain.otf");
    CKivrelDoc doc;
    ASSERT_TRUE(OpenKeptFont(doc, source));
    ASSERT_FALSE(doc.m_kernClasses.empty());
    ASSERT_FALSE(doc.m_kernClasses[0].values.empty());
    doc.m_kernClasses[0].values[0].value = -321;
    doc.SetModifiedFlag(true);
    const QString target = Target(QStringLiteral("chain.otf"));
    ASSERT_TRUE(doc.WriteFontFile(target));
    EXPECT_TRUE(NothingShown());

    const QString before = ChainedRecordTargets(source);
    ASSERT_EQ(before.split(u'\n', Qt::SkipEmptyParts).size(), 2) << "one lookup lowers T, one raises O: " << before.toStdString();
    EXPECT_EQ(ChainedRecordTargets(target), before);
    const ProgramRun result = CheckKept(source, target, {QStringLiteral("--text=TOO"), QStringLiteral("--text=ATO")});
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
}

struct EditedFont {
    const char* font;
    const QStringList* shapes; // must shape as the source: they avoid the edits
};

class SaveKeepsEditedLayout : public SaveKeeps, public ::testing::WithParamInterface<EditedFont> {};

// Nothing edited, or one kerning pair and one palt value edited: every
// feature the editor does not edit shapes as before, the edits shape with
// their new values, the unmanaged names come through.
TEST_P(SaveKeepsEditedLayout, KeepsEveryOtherFeature)
{
    const QString source = FixturePath(GetParam().font);
    for (bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "edited" : "unchanged");
        CKivrelDoc doc;
        ASSERT_TRUE(OpenKeptFont(doc, source));
        const bool latin = doc.m_FontKind == FontKind::Latin;
        const QString pairText = latin ? QStringLiteral("LT") : QStringLiteral("あい");
        const uint16_t first = doc.GetGlyphIndex(pairText[0].unicode(), 0, CodeKind::Unicode, 0);
        const uint16_t second = doc.GetGlyphIndex(pairText[1].unicode(), 0, CodeKind::Unicode, 0);
        const uint16_t palted = doc.GetGlyphIndex(0x3046, 0, CodeKind::Unicode, 0);
        if (edit) {
            std::vector<GPOS_kern2> pairs;
            ASSERT_TRUE(doc.GetKernPairs(first, pairs));
            for (GPOS_kern2& pair : pairs)
                pair.value = pair.second == second ? int16_t(-30) : pair.value;
            doc.SetKernPairs(first, pairs);
            if (!latin)
                doc.SetPalt({palted, -100, -200});
        }
        doc.SetModifiedFlag(true);
        const QString target = Target(QStringLiteral("edited.otf"));
        ASSERT_TRUE(doc.WriteFontFile(target));
        EXPECT_TRUE(NothingShown());
        const ProgramRun result = CheckKept(source, target, *GetParam().shapes);
        EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();

        // The names the editor writes keep the characters code page 932 lacks.
        CKivrelDoc again;
        ASSERT_TRUE(OpenKeptFont(again, target));
        EXPECT_EQ(again.m_Names.copyright.english, QStringLiteral("© 2024 Kivrel Test — été"));
        EXPECT_EQ(again.m_Names.designer.english, QStringLiteral("김민수"));
        if (!edit)
            continue;

        // The edited pair, also with a mark between its two glyphs.
        const QString pair = QStringLiteral("--text=") + pairText;
        const int plain = Shape(source, pair + QStringLiteral(" --features=-kern")).front().advance;
        EXPECT_EQ(Shape(target, pair).front().advance, plain - 30);
        if (latin) {
            const QString marked = QStringLiteral("--text=L\u0301T");
            EXPECT_EQ(Shape(target, marked).front().advance, plain - 30);
            // The mark stays on its base: its offset, counted from the end of
            // the kerned base, follows the base's advance.
            EXPECT_EQ(Shape(target, marked)[1].offset, Shape(source, marked)[1].offset - (90 - 30));
        } else {
            const auto palt = Shape(target, QStringLiteral("--text=う --features=palt"));
            EXPECT_EQ(palt.front(), (ShapedGlyph{-100, 1000 - 200}));
        }
    }
}

const EditedFont kEditedFonts[] = {{"keep-marks.otf", &kMarkShapes}, {"keep-cjk.otf", &kCjkShapes}};
INSTANTIATE_TEST_SUITE_P(Fixtures, SaveKeepsEditedLayout, ::testing::ValuesIn(kEditedFonts),
                         [](const auto& info) { return info.index == 0 ? "Marks" : "Cjk"; });

// A face of Noto Sans CJK JP with fontRevision set to an editable value in
// place: its halt, vhal, vert, mark, palt, kern and language systems shape as
// before after one new kerning pair and one palt value.
TEST_F(SaveKeeps, NotoFaceKeepsItsLayoutAfterEdits)
{
    const QString face = Target(QStringLiteral("noto-jp.otf"));
    const ProgramRun split = RunProgram(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import struct, sys\nfrom fontTools.ttLib import TTCollection\n"
                        "TTCollection(sys.argv[1], lazy=True).fonts[0].save(sys.argv[2])\n"
                        "data = bytearray(open(sys.argv[2], 'rb').read())\n"
                        "count = struct.unpack('>H', data[4:6])[0]\n"
                        "for i in range(count):\n"
                        "    tag, _, offset, _ = struct.unpack('>4sIII', data[12 + 16 * i:28 + 16 * i])\n"
                        "    if tag == b'head': data[offset + 4:offset + 8] = struct.pack('>I', 0x000D0000)\n"
                        "open(sys.argv[2], 'wb').write(data)\n"),
         QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"), face},
        -1);
    ASSERT_EQ(split.exitCode, 0) << split.output.toStdString();

    CKivrelDoc doc;
    ASSERT_TRUE(OpenKeptFont(doc, face));
    ASSERT_TRUE(doc.m_bEditable);
    const auto glyph = [&](char16_t c) { return doc.GetGlyphIndex(c, 0, CodeKind::Unicode, 0); };
    std::vector<GPOS_kern2> pairs;
    doc.GetKernPairs(glyph(u'う'), pairs);
    std::erase_if(pairs, [&](const GPOS_kern2& p) { return p.second == glyph(u'え'); });
    pairs.push_back({glyph(u'え'), -77});
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    doc.SetKernPairs(glyph(u'う'), pairs);
    doc.SetPalt({glyph(u'あ'), -100, -200});
    doc.SetModifiedFlag(true);
    const QString target = Target(QStringLiteral("noto-saved.otf"));
    ASSERT_TRUE(doc.WriteFontFile(target));
    EXPECT_TRUE(NothingShown());

    const QString text = QStringLiteral("--text=「い」、。ー");
    const QStringList same = {
        text,
        text + QStringLiteral(" --features=palt"),
        text + QStringLiteral(" --features=halt"),
        text + QStringLiteral(" --direction=ttb"),
        text + QStringLiteral(" --direction=ttb --features=vhal"),
        text + QStringLiteral(" --direction=ttb --features=vpal"),
        text + QStringLiteral(" --features=palt --language=ko"),
        text + QStringLiteral(" --features=halt --language=zh-cn"),
        QStringLiteral("--text=e\u0301o\u0302\u0301AV"),
        QStringLiteral("--text=AVATYo --language=ja"),
    };
    const ProgramRun result = CheckKept(face, target, same, {QStringLiteral("--no-drawings")});
    EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    const int plain = Shape(face, QStringLiteral("--text=うえ --features=-kern")).front().advance;
    EXPECT_EQ(Shape(target, QStringLiteral("--text=うえ")).front().advance, plain - 77);
    const int wide = Shape(face, QStringLiteral("--text=あ")).front().advance;
    EXPECT_EQ(Shape(target, QStringLiteral("--text=あ --features=palt")).front(), (ShapedGlyph{-100, wide - 200}));
}

TEST_F(SaveKeeps, CollectionFaceIsRefusedOrSavedAsAFontOfItsOwn)
{
    const QString collection = Target(QStringLiteral("faces.ttc"));
    ASSERT_TRUE(QFile::copy(FixturePath("collection.ttc"), collection));
    const QByteArray before = ReadWholeFile(collection);
    const QString target = Target(QStringLiteral("face.otf"));

    // As opened, a face is read-only.
    CKivrelDoc doc;
    doc.m_LoadContext.automationFace = 1;
    ASSERT_TRUE(OpenKeptFont(doc, collection));
    ASSERT_TRUE(doc.m_ttc.isCollection);
    EXPECT_FALSE(doc.WriteFontFile(target));
    EXPECT_TRUE(ShownOnce(61281, QStringLiteral("Kivrelで作成したフォントでないため保存できません。")));
    EXPECT_FALSE(QFile::exists(target));

    // Forced editable, it is never written over its collection ...
    recorder().clear();
    doc.m_bEditable = true;
    EXPECT_FALSE(doc.WriteFontFile(collection));
    EXPECT_EQ(recorder().messages().size(), 1u);
    EXPECT_EQ(ReadWholeFile(collection), before);

    // ... and saved elsewhere it is a font of its own, starting at offset 0.
    recorder().clear();
    ASSERT_TRUE(doc.WriteFontFile(target));
    EXPECT_TRUE(NothingShown());
    const QByteArray saved = ReadWholeFile(target);
    ASSERT_GE(saved.size(), 4);
    EXPECT_EQ(saved.left(4), QByteArray("OTTO"));
    const ProgramRun check = RunProgram(QStringLiteral("ots-sanitize"), {target, QStringLiteral("/dev/null")});
    EXPECT_EQ(check.exitCode, 0) << check.output.toStdString();
    CKivrelDoc again;
    ASSERT_TRUE(OpenKeptFont(again, target));
    EXPECT_EQ(again.m_Names.family.english, QStringLiteral("KivrelTest Collection Gothic"));
    EXPECT_EQ(again.m_CharData.size(), doc.m_CharData.size());
}

} // namespace
