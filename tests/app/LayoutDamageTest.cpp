// Fonts whose GPOS or GSUB holds a part that cannot be read: a store
// feature whose every lookup is unreadable takes the edited values in that
// same feature, in the language systems that held it; a subtable, Coverage,
// ClassDef, set or Extension target outside the table costs only itself,
// and what is kept saves and reads back the same; a directory naming a
// table twice saves one record of it. Read back with fontTools, HarfBuzz
// and ots-sanitize.

#include "DamagedGpos.h"
#include "DamagedLayout.h"
#include "formats/ByteWriter.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"
#include "sheets/KerningShaping.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

bool OpenDamagedFont(CKivrelDoc& doc, const QString& path)
{
    doc.m_LoadContext.byAutomation = true;
    return doc.LoadFontFile(path);
}

uint16_t GlyphOfCode(const CKivrelDoc& doc, char16_t code)
{
    return doc.GetGlyphIndex(code, 0, CodeKind::Unicode, 0);
}

// "script/language tag n" per language system, as fontTools reads it.
QString TagPerLanguage(const QString& font, const char* tag)
{
    return RunToEnd(QStringLiteral("/usr/bin/python3"), {TestDataPath(QStringLiteral("features_per_language.py")), font,
                                                        QString::fromLatin1(tag)});
}

class LayoutDamageTest : public RecordedMessagesTest {
protected:
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

// ---- A store feature whose lookups are all unreadable ----

struct StoreCase {
    const char* name;
    const char* font;
    const char* tag;
    // Sets the edited value; returns the text shaped to show it.
    std::function<QString(CKivrelDoc&)> edit;
    bool vertical;
    const char* off; // the feature list that turns the value off
    const char* on;  // and the one that leaves it as the font has it
    int change;      // what the value does to the first glyph's advance
};

std::ostream& operator<<(std::ostream& os, const StoreCase& c)
{
    return os << c.name;
}

class StoreFeatureOfUnreadableLookups : public LayoutDamageTest, public ::testing::WithParamInterface<StoreCase> {};

// The store read nothing; a value set and saved lands in the feature that
// held the unreadable lookups, once per language system that held it, and
// applies under exactly the scripts that held it, also after reopening.
TEST_P(StoreFeatureOfUnreadableLookups, TheEditLandsInTheFeatureThatLostThem)
{
    const StoreCase& c = GetParam();
    const QString source = Path(QStringLiteral("damaged.otf"));
    ASSERT_TRUE(WriteFontWithDamagedLayout(c.font, {{SfntTag::GPOS, c.tag, -1, 0, LayoutPart::Lookup}}, source));
    CKivrelDoc doc;
    ASSERT_TRUE(OpenDamagedFont(doc, source));
    const QString text = c.edit(doc);
    doc.SetModifiedFlag(true);
    const QString target = Path(QStringLiteral("saved.otf"));
    ASSERT_TRUE(doc.WriteFontFile(target));
    ASSERT_EQ(recorder().messages().size(), 1u);
    EXPECT_TRUE(recorder().messages()[0].text.contains(QStringLiteral("ルックアップ ")));
    recorder().clear();

    // fontTools cannot read the damaged table: the language systems that
    // held the tag are those of the intact font.
    const QString held = TagPerLanguage(FixturePath(QString::fromLatin1(c.font)), c.tag);
    EXPECT_EQ(TagPerLanguage(target, c.tag), held);
    EXPECT_EQ(OtsVerdict(target), QStringLiteral("ok"));
    for (const QString& line : held.split(u'\n')) {
        const QString script = line.section(u'/', 0, 0);
        SCOPED_TRACE(line.toStdString());
        QStringList options{QStringLiteral("--script=%1").arg(script == QLatin1String("DFLT") ? QStringLiteral("Zyyy") : script)};
        if (c.vertical)
            options << QStringLiteral("--direction=ttb");
        const auto shaped = [&](const char* features) {
            const auto glyphs = Shape(target, text, options + QStringList{QStringLiteral("--features=%1").arg(QLatin1String(features))});
            return glyphs.empty() ? 0 : (c.vertical ? glyphs[0].ay : glyphs[0].ax);
        };
        const bool holds = !line.endsWith(QLatin1String(" 0"));
        EXPECT_EQ(shaped(c.on) - shaped(c.off), holds ? c.change : 0);
    }

    CKivrelDoc again;
    ASSERT_TRUE(OpenDamagedFont(again, target));
    EXPECT_EQ(again.CurrentGposStores(), doc.CurrentGposStores());
}

QString KernBC(CKivrelDoc& doc)
{
    doc.SetKernPairs(GlyphOfCode(doc, u'B'), {{GlyphOfCode(doc, u'C'), -77}});
    return QStringLiteral("BC");
}

const StoreCase kStoreCases[] = {
    {"Kern", "aj1-small.otf", "kern", KernBC, false, "-kern", "kern", -77},
    {"KernOfALatinFont", "latin-253.otf", "kern", KernBC, false, "-kern", "kern", -77},
    {"Palt", "aj1-small.otf", "palt",
     [](CKivrelDoc& doc) {
         doc.SetPalt({GlyphOfCode(doc, u'あ'), 0, -100});
         return QStringLiteral("あ");
     },
     false, "-palt", "palt", -100},
    // HarfBuzz's vertical advances grow downwards as negative numbers.
    {"Vkrn", "aj1-small.otf", "vkrn",
     [](CKivrelDoc& doc) {
         doc.SetVkrnPairs(GlyphOfCode(doc, u'あ'), {{GlyphOfCode(doc, u'い'), -55}});
         return QStringLiteral("あい");
     },
     true, "-vkrn", "vkrn", 55},
    {"Vpal", "aj1-small.otf", "vpal",
     [](CKivrelDoc& doc) {
         doc.SetVpal({GlyphOfCode(doc, u'あ'), 0, -100});
         return QStringLiteral("あ");
     },
     true, "-vpal", "vpal", 100},
};

INSTANTIATE_TEST_SUITE_P(Stores, StoreFeatureOfUnreadableLookups, ::testing::ValuesIn(kStoreCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Parts of a subtable outside the table ----

size_t PairCount(const std::vector<GPOS_PairEntry>& store)
{
    size_t count = 0;
    for (const GPOS_PairEntry& entry : store)
        count += entry.pairs.size();
    return count;
}

// What the reader keeps of aj1-small.otf's layout, in numbers.
struct LayoutCounts {
    size_t kernPairs = 0;
    size_t kernClassSets = 0;
    size_t palt = 0;
    size_t vert = 0;
    size_t vrt2 = 0;
    size_t aaltAlternates = 0;

    bool operator==(const LayoutCounts&) const = default;
};

std::ostream& operator<<(std::ostream& os, const LayoutCounts& c)
{
    return os << "kern " << c.kernPairs << " classes " << c.kernClassSets << " palt " << c.palt << " vert " << c.vert
              << " vrt2 " << c.vrt2 << " aalt " << c.aaltAlternates;
}

LayoutCounts CountsOf(const CKivrelDoc& doc)
{
    return {PairCount(doc.m_kern), doc.m_kernClasses.size(), doc.m_palt.size(),
            doc.m_vert.size(),     doc.m_vrt2.size(),        doc.m_aaltAlternates.size()};
}

struct DeepCase {
    const char* name;
    LayoutDamage damage;
    LayoutCounts lost;  // what the damaged part held, as the intact font reads
    const char* named;  // in the message of an edited save, if anything
};

std::ostream& operator<<(std::ostream& os, const DeepCase& c)
{
    return os << c.name;
}

class DamagedSubtableParts : public LayoutDamageTest, public ::testing::WithParamInterface<DeepCase> {};

// The font opens with everything but the damaged part; a pair typed and
// saved reads back the same, the part named where the saved font lost it,
// and ots-sanitize accepts what was written.
TEST_P(DamagedSubtableParts, CostOnlyThemselves)
{
    const DeepCase& c = GetParam();
    CKivrelDoc intact;
    ASSERT_TRUE(OpenDamagedFont(intact, FixturePath(QStringLiteral("aj1-small.otf"))));
    const QString source = Path(QStringLiteral("damaged.otf"));
    ASSERT_TRUE(WriteFontWithDamagedLayout("aj1-small.otf", {c.damage}, source));
    CKivrelDoc doc;
    ASSERT_TRUE(OpenDamagedFont(doc, source));
    // GSUB is never rebuilt, so no save names what it lost: the open does,
    // naming the feature that lost it.
    if (c.damage.table == SfntTag::GSUB) {
        ASSERT_EQ(recorder().messages().size(), 1u);
        EXPECT_TRUE(recorder().last().text.startsWith(QStringLiteral("フォントのGSUBテーブルの次の機能は、")));
        EXPECT_TRUE(recorder().last().text.endsWith(QString::fromLatin1(c.damage.feature) + QStringLiteral("（")
                                                    + (c.lost.aaltAlternates ? QStringLiteral("異体字）")
                                                                             : QStringLiteral("縦書き用の字形）"))))
            << recorder().last().text.toStdString();
        recorder().clear();
    }
    EXPECT_TRUE(NothingShown());
    const LayoutCounts before = CountsOf(intact);
    const LayoutCounts after = CountsOf(doc);
    EXPECT_EQ(after, (LayoutCounts{before.kernPairs - c.lost.kernPairs, before.kernClassSets - c.lost.kernClassSets,
                                   before.palt - c.lost.palt, before.vert - c.lost.vert, before.vrt2 - c.lost.vrt2,
                                   before.aaltAlternates - c.lost.aaltAlternates}));

    const QString text = KernBC(doc);
    doc.SetModifiedFlag(true);
    const QString target = Path(QStringLiteral("saved.otf"));
    ASSERT_TRUE(doc.WriteFontFile(target));
    ASSERT_EQ(recorder().messages().size(), c.named ? 1u : 0u);
    if (c.named)
        EXPECT_TRUE(recorder().messages()[0].text.contains(QString::fromUtf8(c.named)))
            << recorder().messages()[0].text.toStdString();
    recorder().clear();
    // The damaged GPOS subtables went with the lookups the edit rebuilt; a
    // damaged GSUB is kept as read.
    if (c.damage.table == SfntTag::GPOS)
        EXPECT_EQ(OtsVerdict(target), QStringLiteral("ok"));
    else
        EXPECT_EQ(LayoutTableOf(target, SfntTag::GSUB), LayoutTableOf(source, SfntTag::GSUB));
    EXPECT_EQ(Shape(target, text, {QStringLiteral("--features=kern")})[0].ax -
                  Shape(target, text, {QStringLiteral("--features=-kern")})[0].ax,
              -77);

    CKivrelDoc again;
    ASSERT_TRUE(OpenDamagedFont(again, target));
    EXPECT_EQ(again.CurrentGposStores(), doc.CurrentGposStores());
    EXPECT_EQ(CountsOf(again), CountsOf(doc));
}

// aj1-small.otf: kern L2 pairs (9), L3 class set, L4 Extension pairs (4);
// palt L0 format 2 then format 1 (6 glyphs); GSUB vert L0 format 1 (2
// pairs) then format 2, aalt L2 single then L3 Extension alternates, vrt2 L1.
const DeepCase kDeepCases[] = {
    {"KernPairCoverage", {SfntTag::GPOS, "kern", 0, 0, LayoutPart::Coverage}, {.kernPairs = 9},
     "ルックアップ 2番のサブテーブル 0番"},
    {"KernFirstPairSet", {SfntTag::GPOS, "kern", 0, 0, LayoutPart::FirstSet}, {.kernPairs = 2},
     "ルックアップ 2番のサブテーブル 0番"},
    {"KernClassDef1", {SfntTag::GPOS, "kern", 1, 0, LayoutPart::ClassDef1}, {.kernClassSets = 1},
     "ルックアップ 3番のサブテーブル 0番"},
    {"KernClassDef2", {SfntTag::GPOS, "kern", 1, 0, LayoutPart::ClassDef2}, {.kernClassSets = 1},
     "ルックアップ 3番のサブテーブル 0番"},
    {"KernExtensionTarget", {SfntTag::GPOS, "kern", 2, 0, LayoutPart::ExtensionTarget}, {.kernPairs = 4},
     "ルックアップ 4番のサブテーブル 0番"},
    {"PaltSubtable", {SfntTag::GPOS, "palt", 0, 1, LayoutPart::Subtable}, {.palt = 6},
     "ルックアップ 0番のサブテーブル 1番"},
    {"PaltCoverage", {SfntTag::GPOS, "palt", 0, 0, LayoutPart::Coverage}, {.palt = 57},
     "ルックアップ 0番のサブテーブル 0番"},
    {"VertCoverage", {SfntTag::GSUB, "vert", 0, 0, LayoutPart::Coverage}, {.vert = 2}, nullptr},
    {"Vrt2Subtable", {SfntTag::GSUB, "vrt2", 0, 0, LayoutPart::Subtable}, {.vrt2 = 427}, nullptr},
    {"AaltExtensionTarget", {SfntTag::GSUB, "aalt", 1, 0, LayoutPart::ExtensionTarget}, {.aaltAlternates = 1}, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Parts, DamagedSubtableParts, ::testing::ValuesIn(kDeepCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A table named twice in the directory ----

std::vector<sfnt_TableDirectoryEntry> DirectoryRecords(const QByteArray& font)
{
    SfntDirectory directory;
    ReadSfntOffsetTable(ByteReader(font), 0, directory);
    ReadSfntTableDirectory(ByteReader(font), 0, directory);
    return {directory.entries.begin(), directory.entries.begin() + directory.numTables};
}

// The bytes of the last record of `tag`, the one a reader that takes the
// last (as the program does) reads.
QByteArray LastTableNamed(const QByteArray& font, uint32_t tag)
{
    const std::vector<sfnt_TableDirectoryEntry> records = DirectoryRecords(font);
    const auto last = std::find_if(records.rbegin(), records.rend(), [tag](const auto& r) { return r.tag == tag; });
    return last == records.rend() ? QByteArray() : font.mid(qsizetype(last->offset), qsizetype(last->length));
}

// The font with a second record of `tag` before the first, naming a stale
// copy of the layout table appended to the file: the same bytes but for a
// LookupList that holds no lookup yet. The directory grows by one record
// and every table moves with it.
QByteArray WithTableNamedTwice(const QByteArray& font, uint32_t tag)
{
    SfntDirectory directory;
    ReadSfntOffsetTable(ByteReader(font), 0, directory);
    std::vector<sfnt_TableDirectoryEntry> records = DirectoryRecords(font);
    const size_t moved = SfntDirectory::kRecordSize;
    QByteArray stale = LastTableNamed(font, tag);
    const qsizetype lookupList = (uchar(stale[8]) << 8) | uchar(stale[9]);
    stale[lookupList] = 0;
    stale[lookupList + 1] = 0;
    const QByteArray body = font.mid(qsizetype(SfntDirectory::kOffsetTableSize + records.size() * moved));
    const uint32_t staleAt = uint32_t(font.size() + moved + (4 - (font.size() + moved) % 4) % 4);
    for (auto at = records.begin(); at != records.end(); ++at) {
        if (at->tag == tag) {
            sfnt_TableDirectoryEntry copy = *at;
            copy.offset = staleAt - uint32_t(moved);
            copy.length = uint32_t(stale.size());
            records.insert(at, copy);
            break;
        }
    }
    ByteWriter out;
    out.u32(directory.sfntVersion);
    out.u16(uint32_t(records.size()));
    out.u16(directory.searchRange);
    out.u16(directory.entrySelector);
    out.u16(directory.rangeShift);
    for (const sfnt_TableDirectoryEntry& record : records) {
        out.u32(record.tag);
        out.u32(record.checkSum);
        out.u32(record.offset + uint32_t(moved));
        out.u32(record.length);
    }
    QByteArray twice = out.take() + body;
    twice.append(qsizetype(staleAt) - twice.size(), '\0');
    return twice + stale;
}

int RecordsOf(const QString& font, uint32_t tag)
{
    const std::vector<sfnt_TableDirectoryEntry> records = DirectoryRecords(ReadWholeFile(font));
    return int(std::count_if(records.begin(), records.end(), [tag](const auto& entry) { return entry.tag == tag; }));
}

// An edited save writes one record of a table named twice, the table the
// document read: the edited GPOS, a GSUB as read; no stale copy is left for
// a reader that finds the other record first, nor carried in its place.
TEST_F(LayoutDamageTest, ATableNamedTwiceIsSavedOnceAsRead)
{
    for (const SfntTag named : {SfntTag::GPOS, SfntTag::GSUB}) {
        const uint32_t tag = SfntTagValue(named);
        SCOPED_TRACE(tag);
        const QString source = Path(QStringLiteral("twice.otf"));
        const QByteArray twice = WithTableNamedTwice(ReadWholeFile(FixturePath(QStringLiteral("keep-languages.otf"))), tag);
        {
            QFile file(source);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(twice);
        }
        ASSERT_EQ(RecordsOf(source, tag), 2);
        CKivrelDoc doc;
        ASSERT_TRUE(OpenDamagedFont(doc, source));
        doc.SetKernPairs(GlyphOfCode(doc, u'あ'), {{GlyphOfCode(doc, u'い'), -77}});
        const QString text = QStringLiteral("あい");
        doc.SetModifiedFlag(true);
        const QString target = Path(QStringLiteral("saved.otf"));
        ASSERT_TRUE(doc.WriteFontFile(target));
        EXPECT_EQ(RecordsOf(target, tag), 1);
        EXPECT_EQ(OtsVerdict(target), QStringLiteral("ok"));
        // The pair went where kern was, under JAN.
        const auto advance = [&](const char* options) {
            return Shape(target, text, QString::fromLatin1(options).split(u' '))[0].ax;
        };
        EXPECT_EQ(advance("--script=kana --language=ja") - advance("--script=kana --language=ja --features=-kern"), -77);
        if (named == SfntTag::GSUB)
            EXPECT_EQ(LastTableNamed(ReadWholeFile(target), tag), LastTableNamed(twice, tag));
    }
}

// ---- A GPOS of version 1.1 ----

// The merged table has no FeatureVariations: an edited save says it left
// them out, and writes a table of version 1.0 with the edit in it.
TEST_F(LayoutDamageTest, AnEditedSaveSaysItLeftTheFeatureVariationsOut)
{
    const QString source = Path(QStringLiteral("variations.otf"));
    RunToEnd(QStringLiteral("/usr/bin/python3"), {TestDataPath(QStringLiteral("with_feature_variations.py")),
                                                 FixturePath(QStringLiteral("keep-languages.otf")), source});
    CKivrelDoc doc;
    ASSERT_TRUE(OpenDamagedFont(doc, source));
    doc.SetKernPairs(GlyphOfCode(doc, u'あ'), {{GlyphOfCode(doc, u'い'), -77}});
    doc.SetModifiedFlag(true);
    const QString target = Path(QStringLiteral("saved.otf"));
    ASSERT_TRUE(doc.WriteFontFile(target));
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("フォントのGPOSにある機能の切り替え（FeatureVariations）は、このプログラムでは保存できないため、"
                                            "保存したフォントには含まれていません。それ以外のGPOSのデータは保存しました。")));
    EXPECT_EQ(OtsVerdict(target), QStringLiteral("ok"));
    const auto advance = [&](const char* features) {
        return Shape(target, QStringLiteral("あい"),
                     {QStringLiteral("--script=kana"), QStringLiteral("--language=ja"), QString::fromLatin1(features)})[0]
            .ax;
    };
    EXPECT_EQ(advance("--features=kern") - advance("--features=-kern"), -77);

    // Saved again unchanged, nothing is said: the table read is the one written.
    CKivrelDoc again;
    ASSERT_TRUE(OpenDamagedFont(again, target));
    again.SetModifiedFlag(true);
    ASSERT_TRUE(again.WriteFontFile(Path(QStringLiteral("again.otf"))));
    EXPECT_TRUE(NothingShown());
}

} // namespace
