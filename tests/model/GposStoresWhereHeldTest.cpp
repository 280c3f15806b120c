// The kerning and proportional-metrics stores read from wherever the font
// holds their features, and written back there: a feature kept under one
// language system only, and features that two scripts point at lookups of
// their own. Saved fonts are read back with fontTools (how many features of
// a tag each language system names) and shaped with HarfBuzz under each
// script and language.

#include "common/TestSupport.h"
#include "formats/SfntDirectory.h"
#include "model/KivrelDoc.h"
#include "model/SfntFixtures.h"
#include "common/MessageRecorder.h"
#include "platform/CodeConversion.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

namespace {

// "script/language kern n palt n vpal n" per language system.
QString StoreFeaturesPerLanguage(const QString& font)
{
    const ProgramRun run = RunProgram(QStringLiteral("/usr/bin/python3"),
                                      {TestDataPath(QStringLiteral("features_per_language.py")), font,
                                       QStringLiteral("kern"), QStringLiteral("palt"), QStringLiteral("vpal")});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    return run.output;
}

// hb-shape's advance (x, or y negated for top to bottom) and x or y offset
// of each glyph.
struct Shaped {
    int offset = 0;
    int advance = 0;
    bool operator==(const Shaped&) const = default;
};

void PrintTo(const Shaped& s, std::ostream* os)
{
    *os << "{@" << s.offset << " +" << s.advance << "}";
}

std::vector<Shaped> ShapeWith(const QString& font, const QString& text, const QString& options)
{
    const ProgramRun run = RunProgram(QStringLiteral("hb-shape"), QStringList{font, text, QStringLiteral("--no-glyph-names")} +
                                                                      options.split(u' ', Qt::SkipEmptyParts));
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    const bool vertical = options.contains(QStringLiteral("ttb"));
    std::vector<Shaped> glyphs;
    static const QRegularExpression item(QStringLiteral("=\\d+(?:@(-?\\d+),(-?\\d+))?\\+(-?\\d+)(?:,(-?\\d+))?"));
    for (auto match = item.globalMatch(run.output); match.hasNext();) {
        const auto m = match.next();
        if (vertical)
            glyphs.push_back({m.captured(2).toInt(), -m.captured(4).toInt()});
        else
            glyphs.push_back({m.captured(1).toInt(), m.captured(3).toInt()});
    }
    return glyphs;
}

class GposStoresWhereHeld : public RecordedMessagesTest {
protected:
    void Open(const char* fixture)
    {
        m_doc.m_LoadContext.byAutomation = true;
        ASSERT_TRUE(m_doc.LoadFontFile(FixturePath(fixture)));
    }
    uint16_t Glyph(char16_t c) const { return m_doc.GetGlyphIndex(c, 0, CodeKind::Unicode, 0); }
    QString Save(const char* name)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        m_doc.SetModifiedFlag(true);
        EXPECT_TRUE(m_doc.WriteFontFile(path));
        EXPECT_TRUE(NothingShown());
        return path;
    }
    CKivrelDoc m_doc;
    QTemporaryDir m_dir;
};

// palt, vpal and kern live only under kana's JAN language. They are read,
// and each edit reaches JAN, where HarfBuzz shapes with it, without a second
// feature of the tag there and without joining another language system.
TEST_F(GposStoresWhereHeld, FeaturesUnderOneLanguageOnlyAreReadAndReplacedThere)
{
    Open("keep-jan-only.otf");
    const uint16_t a = Glyph(u'あ');
    const uint16_t i = Glyph(u'い');
    GPOS_palt entry;
    ASSERT_TRUE(m_doc.GetPalt(a, entry));
    EXPECT_EQ(entry, (GPOS_palt{a, -12, -24}));
    ASSERT_TRUE(m_doc.GetVpal(i, entry));
    EXPECT_EQ(entry, (GPOS_vpal{i, -25, -50}));
    std::vector<GPOS_PairValue> pairs;
    ASSERT_TRUE(m_doc.GetKernPairs(a, pairs));
    EXPECT_EQ(pairs, (std::vector<GPOS_PairValue>{{i, -45}}));

    m_doc.SetPalt({a, -12, -40});
    m_doc.SetVpal({i, -30, -70});
    m_doc.SetKernPairs(a, {{i, -65}});
    const QString source = FixturePath(QStringLiteral("keep-jan-only.otf"));
    const QString saved = Save("jan.otf");
    EXPECT_EQ(StoreFeaturesPerLanguage(saved), QStringLiteral("kana/dflt kern 0 palt 0 vpal 0\n"
                                                              "kana/JAN kern 1 palt 1 vpal 1\n"
                                                              "latn/dflt kern 0 palt 0 vpal 0"));
    const QString ja = QStringLiteral("--script=kana --language=ja ");
    const struct {
        QString options;
        std::vector<Shaped> glyphs;
    } cases[] = {
        {ja + QStringLiteral("--features=-kern,palt"), {{-12, 960}, {-6, 982}}},
        {ja + QStringLiteral("--features=kern,-palt"), {{0, 935}, {0, 1000}}},
        // Vertical offsets count from the horizontal origin: the vertical one lies 880 above it.
        {ja + QStringLiteral("--direction=ttb --features=vpal"), {{-880, 1000}, {-910, 930}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.toStdString());
        EXPECT_EQ(ShapeWith(saved, QStringLiteral("あい"), c.options), c.glyphs);
    }
    // The default languages held none of them and still hold none.
    for (const QString& options : {QStringLiteral("--script=kana --features=kern,palt"),
                                   QStringLiteral("--script=latn --features=kern,palt")})
        EXPECT_EQ(ShapeWith(saved, QStringLiteral("あい"), options), ShapeWith(source, QStringLiteral("あい"), options));
}

// kana (with JAN) and latn name lookups of their own for palt, kern, vpal
// and vkrn, both with values of the same glyphs (あ, あ-い; い vertically).
// An edit of those values reaches both scripts, the field edited and no
// other (latn keeps its own placements); values only one lookup holds stay
// its own, and a glyph latn never held joins it with the value typed, so
// that every script shows what was typed.
TEST_F(GposStoresWhereHeld, EditsReachEveryLookupThatHeldTheValue)
{
    Open("keep-split.otf");
    const uint16_t a = Glyph(u'あ');
    const uint16_t i = Glyph(u'い');
    GPOS_palt entry;
    ASSERT_TRUE(m_doc.GetPalt(a, entry));
    ASSERT_EQ(entry, (GPOS_palt{a, -10, -20}));
    m_doc.SetPalt({a, -10, -15});
    m_doc.SetPalt({i, -5, -35});
    m_doc.SetKernPairs(a, {{i, -49}});
    ASSERT_TRUE(m_doc.GetVpal(i, entry));
    ASSERT_EQ(entry, (GPOS_vpal{i, -25, -50}));
    m_doc.SetVpal({i, -25, -60});
    m_doc.SetVkrnPairs(a, {{i, -75}});
    const QString saved = Save("split.otf");
    EXPECT_EQ(StoreFeaturesPerLanguage(saved), QStringLiteral("kana/dflt kern 1 palt 1 vpal 1\n"
                                                              "kana/JAN kern 1 palt 1 vpal 1\n"
                                                              "latn/dflt kern 1 palt 1 vpal 1"));
    const struct {
        const char* options;
        std::vector<Shaped> glyphs;
    } cases[] = {
        {"--script=kana --features=-kern,palt", {{-10, 985}, {-5, 965}, {0, 1000}}},
        {"--script=kana --language=ja --features=-kern,palt", {{-10, 985}, {-5, 965}, {0, 1000}}},
        {"--script=latn --features=-kern,palt", {{-15, 985}, {-5, 965}, {-7, 986}}},
        {"--script=kana --features=kern,-palt", {{0, 951}, {0, 1000}, {0, 1000}}},
        {"--script=latn --features=kern,-palt", {{0, 951}, {0, 960}, {0, 1000}}},
        // Vertical offsets count from the horizontal origin: the vertical one lies 880 above it.
        {"--script=kana --direction=ttb --features=vpal,-vkrn", {{-880, 1000}, {-905, 940}, {-880, 1000}}},
        {"--script=latn --direction=ttb --features=vpal,-vkrn", {{-880, 1000}, {-915, 940}, {-885, 990}}},
        {"--script=kana --direction=ttb --features=vkrn,-vpal", {{-880, 925}, {-880, 1000}, {-880, 1000}}},
        {"--script=latn --direction=ttb --features=vkrn,-vpal", {{-880, 925}, {-880, 970}, {-880, 1000}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        EXPECT_EQ(ShapeWith(saved, QStringLiteral("あいう"), QString::fromLatin1(c.options)), c.glyphs);
    }

    // Taken away, あ's palt and the pair go from latn too; う keeps its own.
    m_doc.RemovePalt(a);
    m_doc.RemoveKernPairs(a);
    const QString removed = Save("split-removed.otf");
    EXPECT_EQ(ShapeWith(removed, QStringLiteral("あいう"), QStringLiteral("--script=latn --features=kern,palt")),
              (std::vector<Shaped>{{0, 1000}, {-5, 925}, {-7, 986}}));
}

// What a script given the font's GPOS bytes (`raw`, read by `u16`, the
// LookupList at `lookups`) counts.
int CountInGpos(const char* counting, const QString& font)
{
    const QString script = QStringLiteral("import struct, sys\n"
                                          "from fontTools.ttLib import TTFont\n"
                                          "raw = TTFont(sys.argv[1]).reader['GPOS']\n"
                                          "u16 = lambda at: struct.unpack('>H', raw[at:at + 2])[0]\n"
                                          "lookups = u16(8)\n") +
                           QString::fromLatin1(counting);
    const ProgramRun run = RunProgram(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, font});
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    return run.output.trimmed().toInt();
}

// The real subtables (behind Extensions) the lookups of a font's GPOS name,
// each counted once however many lookups name it.
int DistinctGposSubtables(const QString& font)
{
    return CountInGpos(R"PY(
reals = set()
for i in range(u16(lookups)):
    lookup = lookups + u16(lookups + 2 + 2 * i)
    for k in range(u16(lookup + 4)):
        at = lookup + u16(lookup + 6 + 2 * k)
        if u16(lookup) == 9:
            at += struct.unpack('>I', raw[at + 4:at + 8])[0]
        reals.add(at)
print(len(reals))
)PY",
                       font);
}

// kern stacks 3,000 lookups that name one subtable. あ-い typed takes the
// first lookup, the others hold 0 there: every lookup that takes the same
// change shares one new form of the subtable, so the save stays the size of
// the font's and HarfBuzz shapes what was typed.
TEST_F(GposStoresWhereHeld, AValueTypedWhereThousandsOfLookupsNameOneSubtableIsWrittenOnce)
{
    Open("lookups-stacked-often.otf");
    const uint16_t a = Glyph(u'あ');
    const uint16_t i = Glyph(u'い');
    m_doc.SetKernPairs(a, {{i, -9}});
    const QString saved = Save("stacked.otf");
    EXPECT_EQ(ShapeWith(saved, QStringLiteral("あい"), QStringLiteral("--script=kana --features=kern")),
              (std::vector<Shaped>{{0, 991}, {0, 1000}}));
    EXPECT_EQ(DistinctGposSubtables(FixturePath("lookups-stacked-often.otf")), 1);
    EXPECT_EQ(DistinctGposSubtables(saved), 2);
}

// How many pair sets the first pair subtable of the first lookup (behind
// its Extension) names, each offset counted once.
int PairSetsOfFirstSubtable(const QString& font)
{
    return CountInGpos(R"PY(
lookup = lookups + u16(lookups + 2)
at = lookup + u16(lookup + 6)
if u16(lookup) == 9:
    at += struct.unpack('>I', raw[at + 4:at + 8])[0]
print(len({u16(at + 10 + 2 * k) for k in range(u16(at + 8))}))
)PY",
                       font);
}

// Each of the 125 pair subtables names one set of 7,999 pairs for all its
// 30 first glyphs, in the file and in memory. A pair retyped for the space
// gives the space a set (and a list) of its own; the 29 others keep naming
// the one set, so the subtable stays one and within its offsets, and every
// other first glyph shapes as read.
TEST_F(GposStoresWhereHeld, APairRetypedInASetManyFirstGlyphsNameCopiesTheSetForThatGlyphAlone)
{
    Open("gpos-pair-set-per-first.otf");
    const uint16_t space = Glyph(u' ');
    // In memory too the 30 first glyphs of a subtable share one list, the
    // store as read with them.
    const auto list = [&](uint16_t first) {
        const int index = m_doc.FindKernIndex(first);
        EXPECT_GE(index, 0) << first;
        return index < 0 ? nullptr : m_doc.m_kern[size_t(index)].pairs.Identity();
    };
    const void* shared = list(space);
    ASSERT_NE(shared, nullptr);
    for (uint16_t first = space + 1; first < space + 30; ++first)
        EXPECT_EQ(list(first), shared) << first;
    EXPECT_NE(list(space + 30), shared);
    std::vector<GPOS_kern2> pairs;
    ASSERT_TRUE(m_doc.GetKernPairs(space, pairs));
    const auto exclamation = std::find_if(pairs.begin(), pairs.end(), [&](const GPOS_kern2& p) { return p.second == Glyph(u'!'); });
    ASSERT_NE(exclamation, pairs.end());
    exclamation->value = -9;
    m_doc.SetKernPairs(space, pairs);
    EXPECT_NE(list(space), shared);
    for (uint16_t first = space + 1; first < space + 30; ++first)
        EXPECT_EQ(list(first), shared) << first;
    for (const GPOS_kern& entry : m_doc.m_GPOSSaved.stores.kern) {
        if (entry.first >= space && entry.first < space + 30)
            EXPECT_EQ(entry.pairs.Identity(), shared) << entry.first;
    }
    const QString saved = Save("per-first.otf");
    const QString read = FixturePath("gpos-pair-set-per-first.otf");
    const QString kern = QStringLiteral("--features=kern");
    // As read the space and "!" kern by -3.
    EXPECT_EQ(ShapeWith(saved, QStringLiteral(" !"), kern).front().advance,
              ShapeWith(read, QStringLiteral(" !"), kern).front().advance + 3 - 9);
    for (const QString& other : {QStringLiteral("!\""), QStringLiteral("\"!"), QStringLiteral(">!")})
        EXPECT_EQ(ShapeWith(saved, other, kern), ShapeWith(read, other, kern)) << other.toStdString();
    EXPECT_EQ(DistinctGposSubtables(saved), 125);
    EXPECT_EQ(PairSetsOfFirstSubtable(FixturePath("gpos-pair-set-per-first.otf")), 1);
    EXPECT_EQ(PairSetsOfFirstSubtable(saved), 2);
}

int GposLookupCount(const QString& font)
{
    return CountInGpos("print(u16(lookups))\n", font);
}

// kern and vkrn name one lookup (け-こ in both advances). Both edited in one
// save, each takes a copy of its own; the lookup no feature names any more
// goes, and each direction shapes what was typed for it.
TEST_F(GposStoresWhereHeld, ALookupEachOwnerTookACopyOfGoes)
{
    Open("lookups-shared.otf");
    const uint16_t ke = Glyph(u'け');
    const uint16_t ko = Glyph(u'こ');
    m_doc.SetKernPairs(ke, {{ko, -5}});
    m_doc.SetVkrnPairs(ke, {{ko, -7}});
    const QString saved = Save("both.otf");
    EXPECT_EQ(GposLookupCount(saved), GposLookupCount(FixturePath("lookups-shared.otf")) + 1);
    EXPECT_EQ(ShapeWith(saved, QStringLiteral("けこ"), QStringLiteral("--script=kana --features=kern")),
              (std::vector<Shaped>{{0, 995}, {0, 1000}}));
    EXPECT_EQ(ShapeWith(saved, QStringLiteral("けこ"), QStringLiteral("--script=kana --direction=ttb --features=vkrn"))
                  .front()
                  .advance,
              993);
}

// kern and dist name one lookup (あ-い −10), and a chained halt rule on
// あ' い' names the index just past the list. kern's edited copy goes past
// that index, which holds an empty lookup: the rule still moves nothing,
// dist keeps the font's value, kern gives what was typed.
TEST_F(GposStoresWhereHeld, ACopyForOneOwnerGoesPastTheIndexAChainedRuleNames)
{
    Open("lookups-shared-chain-stray.otf");
    m_doc.SetKernPairs(Glyph(u'あ'), {{Glyph(u'い'), -30}});
    const QString saved = Save("copy-past-rule.otf");
    EXPECT_EQ(GposLookupCount(saved), GposLookupCount(FixturePath("lookups-shared-chain-stray.otf")) + 2);
    for (const auto& [features, advance] : {std::pair{"kern,-dist", 970}, {"dist,-kern", 990}, {"-kern,-dist,halt", 1000}})
        EXPECT_EQ(ShapeWith(saved, QStringLiteral("あい"), QStringLiteral("--script=kana --features=") + QString::fromLatin1(features))
                      .front()
                      .advance,
                  advance)
            << features;
}

// The class pair [かき]-[くけ] changed from −30 to −45 on the class sets.
// The save says which language systems the table written still kerns as the
// font did, through class lookups of their own, and only those: a language
// system that shares the edited class lookup under a feature of its own is
// reached, and HarfBuzz gives each what the message says.
struct ClassKeepingRow {
    const char* name;
    const char* fixture;
    const char* keeping; // the language systems named, "" for no message
    std::vector<std::pair<const char*, int>> advances; // hb-shape options, advance of か
};

void PrintTo(const ClassKeepingRow& row, std::ostream* os)
{
    *os << row.name;
}

class ClassKerningKept : public GposStoresWhereHeld, public ::testing::WithParamInterface<ClassKeepingRow> {};

TEST_P(ClassKerningKept, TheSaveNamesOnlyTheLanguagesItLeftAsRead)
{
    const ClassKeepingRow& row = GetParam();
    Open(row.fixture);
    ASSERT_EQ(m_doc.m_kernClasses.size(), 1u);
    ASSERT_EQ(m_doc.m_kernClasses[0].values.size(), 1u);
    EXPECT_EQ(m_doc.m_kernClasses[0].values[0].value, -30);
    m_doc.m_kernClasses[0].values[0].value = -45;
    const QString path = m_dir.filePath(QStringLiteral("classes.otf"));
    m_doc.SetModifiedFlag(true);
    ASSERT_TRUE(m_doc.WriteFontFile(path));
    if (*row.keeping)
        EXPECT_TRUE(ShownOnce(0, QStringLiteral("グループ単位のカーニングの変更は、独自のルックアップでクラス単位のカーニングを持つ次の用字系・言語には"
                                                "反映されていません。それらはフォントの値のまま保存しました。\n\n")
                                     + QString::fromUtf8(row.keeping)));
    else
        EXPECT_TRUE(NothingShown());
    for (const auto& [options, advance] : row.advances)
        EXPECT_EQ(ShapeWith(path, QStringLiteral("かく"), QString::fromLatin1(options)).front().advance, advance)
            << options;

    // Saved again with no class change, nothing is said.
    m_doc.SetKernPairs(Glyph(u'あ'), {{Glyph(u'い'), -20}});
    Save("classes-again.otf");
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, ClassKerningKept,
    ::testing::Values(
        ClassKeepingRow{"LatnHasItsOwnClassLookup", "keep-split.otf", "latn（既定の言語）",
                        {{"--script=kana --features=kern,-palt", 955}, {"--script=latn --features=kern,-palt", 940}}},
        ClassKeepingRow{"EveryScriptSharesTheClassLookup", "keep-shared-class.otf", "latn（TRK）",
                        {{"--script=DFLT --features=kern", 955},
                         {"--script=kana --features=kern", 955},
                         {"--script=latn --features=kern", 955},
                         {"--script=latn --language=tr --features=kern", 940}}}),
    [](const ::testing::TestParamInfo<ClassKeepingRow>& info) { return std::string(info.param.name); });

// latn kerns あ-い through a lookup of its own among 16,380 pairs. Edited
// where it lies, that lookup keeps its subtables: the save writes the edit,
// and latn shapes the value typed.
TEST_F(GposStoresWhereHeld, AnEditOfAFullLookupIsSavedWhereItLies)
{
    Open("keep-split-overfull.otf");
    const uint16_t a = Glyph(u'あ');
    const uint16_t i = Glyph(u'い');
    m_doc.SetPalt({a, -10, -20});
    m_doc.SetKernPairs(a, {{i, -60}});
    const QString path = Save("overfull.otf");
    for (const char* script : {"--script=kana --features=kern,-palt", "--script=latn --features=kern,-palt"})
        EXPECT_EQ(ShapeWith(path, QStringLiteral("あい"), QString::fromLatin1(script)).front().advance, 940) << script;
}

// keep-jan-only.otf with its JAN language system's offset pointing past the
// GPOS table: that one language is unreadable, and only it. The font opens,
// with the halt the default languages hold kept and nothing of JAN read;
// a save writes the table back as it was.
TEST_F(GposStoresWhereHeld, ALanguageSystemPastTheTableCostsThatLanguageOnly)
{
    QByteArray font = ReadWholeFile(FixturePath(QStringLiteral("keep-jan-only.otf")));
    SfntDirectory directory;
    ReadSfntOffsetTable(ByteReader(font), 0, directory);
    ReadSfntTableDirectory(ByteReader(font), 0, directory);
    const sfnt_TableDirectoryEntry* gpos = FindSfntTable(directory, SfntTag::GPOS);
    ASSERT_NE(gpos, nullptr);
    const ByteReader table = ByteReader(font).sub(gpos->offset, gpos->length);
    const size_t scripts = ReaderAt(table, 4).u16();
    // The first script record is kana's; its first language record is JAN's.
    ByteReader records = ReaderAt(table, scripts + 2);
    ASSERT_EQ(records.u32(), MakeSfntTag("kana"));
    const size_t kana = scripts + records.u16();
    ByteReader language = ReaderAt(table, kana + 4);
    ASSERT_EQ(language.u32(), MakeSfntTag("JAN "));
    const size_t field = gpos->offset + kana + 8;
    font[qsizetype(field)] = char(0xFF);
    font[qsizetype(field + 1)] = char(0xF0);
    const QString damaged = m_dir.filePath(QStringLiteral("jan-damaged.otf"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(font);
    file.close();

    m_doc.m_LoadContext.byAutomation = true;
    ASSERT_TRUE(m_doc.LoadFontFile(damaged));
    EXPECT_TRUE(NothingShown());
    EXPECT_TRUE(m_doc.m_palt.empty());
    EXPECT_TRUE(m_doc.m_kern.empty());
    const QString saved = Save("jan-damaged-saved.otf");
    EXPECT_EQ(ShapeWith(saved, QStringLiteral("、"), QStringLiteral("--script=kana --features=halt")),
              (std::vector<Shaped>{{0, 500}}));
}

// A class set edited where it lies, so that its class subtable now applies
// to a pair the store holds as a pair (a new group of its first glyph, or
// its second glyph put in a group its first glyph's class kerns): the pair
// shapes as the lookup gave it, or as typed in the same save, every field
// of both glyphs' value records included, horizontally and vertically, with
// and without values for the second glyphs of class 0.
struct ClassCoverCase {
    const char* name;
    bool vertical;
    // The edit: pairs typed, then the class set changed.
    std::function<void(CKivrelDoc&, const std::function<uint16_t(char16_t)>&)> edit;
    const char16_t* text;
    // The value typed for the text's pair: its first glyph's advance is
    // the glyph's own plus this, its placements as read; nothing: the text
    // shapes as read.
    std::optional<int> typed;
    // Only where the class subtable as read gives the pair nothing.
    bool whereTheClassGaveNothing = false;
};

void PrintTo(const ClassCoverCase& c, std::ostream* os)
{
    *os << c.name;
}

// Puts each glyph given into a new class of its side (none: the class
// `firstOf` is in), and kerns the two classes at `value`.
void KernNewClasses(KerningClassPairValues& set, std::optional<uint16_t> first, uint16_t firstOf,
                    std::optional<uint16_t> second, int16_t value)
{
    const auto newClass = [](std::vector<OTL_ClassRangeRecord>& ranges, uint16_t glyph, uint16_t used) {
        for (const OTL_ClassRangeRecord& range : ranges)
            used = std::max(used, range.classValue);
        ranges.push_back({glyph, glyph, uint16_t(used + 1)});
        std::sort(ranges.begin(), ranges.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
        return uint16_t(used + 1);
    };
    uint16_t usedFirst = 0, usedSecond = 0;
    for (const ClassPairValues& pair : set.values) {
        usedFirst = std::max(usedFirst, pair.firstClass);
        usedSecond = std::max(usedSecond, pair.secondClass);
    }
    uint16_t class1 = 0;
    if (first) {
        class1 = newClass(set.firstClasses, *first, usedFirst);
        set.coverage.push_back(*first);
        std::sort(set.coverage.begin(), set.coverage.end());
    } else {
        for (const OTL_ClassRangeRecord& range : set.firstClasses)
            if (firstOf >= range.start && firstOf <= range.end)
                class1 = range.classValue;
    }
    const uint16_t class2 = second ? newClass(set.secondClasses, *second, usedSecond) : 0;
    set.values.push_back({class1, class2, value});
    std::sort(set.values.begin(), set.values.end(), [](const auto& a, const auto& b) {
        return std::pair(a.firstClass, a.secondClass) < std::pair(b.firstClass, b.secondClass);
    });
}

void TypeAPair(CKivrelDoc& doc, bool vertical, uint16_t first, uint16_t second, int16_t value)
{
    std::vector<GPOS_PairValue> pairs;
    vertical ? doc.GetVkrnPairs(first, pairs) : doc.GetKernPairs(first, pairs);
    std::erase_if(pairs, [&](const GPOS_PairValue& pair) { return pair.second == second; });
    pairs.push_back({second, value});
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    vertical ? doc.SetVkrnPairs(first, pairs) : doc.SetKernPairs(first, pairs);
}

const ClassCoverCase kClassCoverCases[] = {
    // な-に moves な by 5 as well; ぬ-ね moves ね by 3; ま-み moves ま down by 4.
    {"HeldPairWithAPlacementOfTheFirstGlyph", false,
     [](CKivrelDoc& d, const auto& g) { KernNewClasses(d.m_kernClasses[0], g(u'な'), 0, g(u'ぬ'), -30); }, u"なに", {}},
    {"HeldPairWithAValueOfTheSecondGlyph", false,
     [](CKivrelDoc& d, const auto& g) { KernNewClasses(d.m_kernClasses[0], g(u'ぬ'), 0, g(u'な'), -30); }, u"ぬね", {}},
    {"HeldVerticalPairWithAPlacement", true,
     [](CKivrelDoc& d, const auto& g) { KernNewClasses(d.m_vkrnClasses[0], g(u'ま'), 0, g(u'か'), -20); }, u"まみ", {}},
    // た-さ is kerned by a later lookup of its own.
    {"HeldPairOfAnotherLookupWhoseSecondGlyphJoinsAClass", false,
     [](CKivrelDoc& d, const auto& g) { KernNewClasses(d.m_kernClasses[0], std::nullopt, g(u'た'), g(u'さ'), -30); },
     u"たさ", {}, true},
    {"TypedPairWhoseFirstGlyphJoinsAClass", false,
     [](CKivrelDoc& d, const auto& g) {
         TypeAPair(d, false, g(u'な'), g(u'に'), -12);
         KernNewClasses(d.m_kernClasses[0], g(u'な'), 0, g(u'ぬ'), -30);
     },
     u"なに", -12},
    {"TypedPairWhoseSecondGlyphJoinsAClass", false,
     [](CKivrelDoc& d, const auto& g) {
         TypeAPair(d, false, g(u'た'), g(u'あ'), -12);
         KernNewClasses(d.m_kernClasses[0], std::nullopt, g(u'た'), g(u'あ'), -30);
     },
     u"たあ", -12},
    {"TypedVerticalPairWhoseFirstGlyphJoinsAClass", true,
     [](CKivrelDoc& d, const auto& g) {
         TypeAPair(d, true, g(u'ま'), g(u'み'), -15);
         KernNewClasses(d.m_vkrnClasses[0], g(u'ま'), 0, g(u'か'), -20);
     },
     u"まみ", -15},
    {"TypedVerticalPairWhoseSecondGlyphJoinsAClass", true,
     [](CKivrelDoc& d, const auto& g) {
         TypeAPair(d, true, g(u'か'), g(u'あ'), -8);
         KernNewClasses(d.m_vkrnClasses[0], std::nullopt, g(u'か'), g(u'あ'), -20);
     },
     u"かあ", -8},
};

class ClassCoversHeldPairs : public RecordedMessagesTest,
                             public ::testing::WithParamInterface<std::tuple<const char*, ClassCoverCase>> {
protected:
    QTemporaryDir m_dir;
};

TEST_P(ClassCoversHeldPairs, ThePairShapesAsReadOrAsTyped)
{
    const auto& [font, c] = GetParam();
    const QString source = FixturePath(QString::fromLatin1(font));
    CKivrelDoc doc;
    doc.m_LoadContext.byAutomation = true;
    ASSERT_TRUE(doc.LoadFontFile(source));
    ASSERT_EQ(doc.m_kernClasses.size(), 1u);
    ASSERT_EQ(doc.m_vkrnClasses.size(), 1u);
    c.edit(doc, [&](char16_t code) { return doc.GetGlyphIndex(code, 0, CodeKind::Unicode, 0); });
    const QString saved = m_dir.filePath(QStringLiteral("saved.otf"));
    doc.SetModifiedFlag(true);
    ASSERT_TRUE(doc.WriteFontFile(saved));
    EXPECT_TRUE(NothingShown());
    const QString options = c.vertical ? QStringLiteral("--script=kana --direction=ttb --features=vkrn,-vpal")
                                       : QStringLiteral("--script=kana --features=kern,-palt");
    const QString text = QString::fromUtf16(c.text);
    std::vector<Shaped> expected = ShapeWith(source, text, options);
    ASSERT_EQ(expected.size(), 2u);
    if (c.typed)
        expected[0].advance = ShapeWith(source, text.left(1), options).front().advance + *c.typed;
    EXPECT_EQ(ShapeWith(saved, text, options), expected);
}

// Every case on both fonts, but a case about a pair the class gave nothing
// on the font whose class gives every pair of its first glyphs a value.
std::vector<std::tuple<const char*, ClassCoverCase>> ClassCoverRows()
{
    std::vector<std::tuple<const char*, ClassCoverCase>> rows;
    for (const char* font : {"lookups-class-held.otf", "lookups-class-held-zero.otf"})
        for (const ClassCoverCase& c : kClassCoverCases)
            if (!c.whereTheClassGaveNothing || !QByteArray(font).contains("zero"))
                rows.emplace_back(font, c);
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Fonts, ClassCoversHeldPairs, ::testing::ValuesIn(ClassCoverRows()),
                         [](const auto& info) {
                             std::string font = std::get<0>(info.param);
                             for (char& ch : font)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return std::string(std::get<1>(info.param).name) + "_" + font;
                         });

} // namespace

namespace {

// DFLT, kana and latn of keep-many-systems.otf share one Script table;
// its default language system's offset is made to point past the table,
// which ots-sanitize accepts. A kern edit saves a font ots-sanitize accepts
// too: the scripts left without any language system are not written as
// empty scripts, and the edit reads back where the font is still read.
TEST_F(GposStoresWhereHeld, AScriptLeftWithoutLanguagesIsNotWrittenEmpty)
{
    QByteArray font = ReadWholeFile(FixturePath(QStringLiteral("keep-many-systems.otf")));
    SfntDirectory directory;
    ReadSfntOffsetTable(ByteReader(font), 0, directory);
    ReadSfntTableDirectory(ByteReader(font), 0, directory);
    const sfnt_TableDirectoryEntry* gpos = FindSfntTable(directory, SfntTag::GPOS);
    ASSERT_NE(gpos, nullptr);
    const ByteReader table = ByteReader(font).sub(gpos->offset, gpos->length);
    const size_t scripts = ReaderAt(table, 4).u16();
    ByteReader records = ReaderAt(table, scripts + 2);
    ASSERT_EQ(records.u32(), MakeSfntTag("DFLT"));
    const size_t shared = scripts + records.u16();
    ASSERT_EQ(ReaderAt(table, scripts + 2 + 6 + 4).u16() + scripts, shared) << "kana shares DFLT's Script";
    const size_t field = gpos->offset + shared;
    font[qsizetype(field)] = char(0xFF);
    font[qsizetype(field + 1)] = char(0xF0);
    const QString damaged = m_dir.filePath(QStringLiteral("script-damaged.otf"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(font);
    file.close();
    ASSERT_TRUE(Sanitizes(damaged));

    m_doc.m_LoadContext.byAutomation = true;
    ASSERT_TRUE(m_doc.LoadFontFile(damaged));
    std::vector<GPOS_PairValue> pairs;
    ASSERT_TRUE(m_doc.GetKernPairs(Glyph(u'あ'), pairs));
    m_doc.SetKernPairs(Glyph(u'あ'), {{Glyph(u'い'), -70}});
    const QString saved = m_dir.filePath(QStringLiteral("script-damaged-saved.otf"));
    m_doc.SetModifiedFlag(true);
    ASSERT_TRUE(m_doc.WriteFontFile(saved));
    MessageRecorder::instance().clear();
    EXPECT_TRUE(Sanitizes(saved));
    CKivrelDoc again;
    again.m_LoadContext.byAutomation = true;
    ASSERT_TRUE(again.LoadFontFile(saved));
    ASSERT_TRUE(again.GetKernPairs(Glyph(u'あ'), pairs));
    EXPECT_EQ(pairs, (std::vector<GPOS_PairValue>{{Glyph(u'い'), -70}}));
}

// keep-jan-only.otf whose GPOS ScriptList offset points past the table:
// the font opens, without kerning or proportional metrics, and says why
// where they would be edited, in words that name the damage; saved, its
// GPOS goes back byte for byte; an edit is refused, the save saying why.
TEST_F(GposStoresWhereHeld, ListsPastTheTableCostOnlyTheStores)
{
    QByteArray font = ReadWholeFile(FixturePath(QStringLiteral("keep-jan-only.otf")));
    SfntDirectory directory;
    ReadSfntOffsetTable(ByteReader(font), 0, directory);
    ReadSfntTableDirectory(ByteReader(font), 0, directory);
    const sfnt_TableDirectoryEntry* gpos = FindSfntTable(directory, SfntTag::GPOS);
    ASSERT_NE(gpos, nullptr);
    font[qsizetype(gpos->offset + 4)] = char(0xFF);
    font[qsizetype(gpos->offset + 5)] = char(0xF0);
    const QByteArray damagedGpos = font.mid(qsizetype(gpos->offset), qsizetype(gpos->length));
    const QString damaged = m_dir.filePath(QStringLiteral("lists-damaged.otf"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(font);
    file.close();

    m_doc.m_LoadContext.byAutomation = true;
    ASSERT_TRUE(m_doc.LoadFontFile(damaged));
    EXPECT_TRUE(NothingShown());
    EXPECT_TRUE(m_doc.m_palt.empty());
    EXPECT_TRUE(m_doc.m_kern.empty());
    const QString notice = m_doc.GposOverCapacityNotice();
    EXPECT_TRUE(notice.contains(QStringLiteral("壊れていて読めない"))) << notice.toStdString();
    EXPECT_FALSE(notice.contains(QStringLiteral("格納容量"))) << notice.toStdString();

    const QString asRead = Save("lists-damaged-saved.otf");
    SfntDirectory saved;
    const QByteArray savedFont = ReadWholeFile(asRead);
    ReadSfntOffsetTable(ByteReader(savedFont), 0, saved);
    ReadSfntTableDirectory(ByteReader(savedFont), 0, saved);
    const sfnt_TableDirectoryEntry* savedGpos = FindSfntTable(saved, SfntTag::GPOS);
    ASSERT_NE(savedGpos, nullptr);
    EXPECT_EQ(savedFont.mid(qsizetype(savedGpos->offset), qsizetype(savedGpos->length)), damagedGpos);

    m_doc.SetPalt({Glyph(u'あ'), -5, -10});
    EXPECT_FALSE(m_doc.GposStoresFit(m_doc.CurrentGposStores()));
    m_doc.SetModifiedFlag(true);
    EXPECT_FALSE(m_doc.WriteFontFile(m_dir.filePath(QStringLiteral("lists-damaged-edited.otf"))));
    ASSERT_FALSE(MessageRecorder::instance().messages().empty());
    EXPECT_EQ(MessageRecorder::instance().messages().back().text, notice);
    MessageRecorder::instance().clear();
}

} // namespace
