// The kerning and proportional-metrics stores read from wherever the font
// holds their features, and written back there: a feature kept under one
// language system only, and features that two scripts point at lookups of
// their own. Saved fonts are read back with fontTools (how many features of
// a tag each language system names) and shaped with HarfBuzz under each
// script and language.

#include "common/TestSupport.h"
#include "formats/GposSplitLookups.h"
#include "formats/SfntDirectory.h"
#include "model/KivrelDoc.h"
#include "model/SfntFixtures.h"
#include "platform/CodeConversion.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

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

// The class pair [かき]-[くけ] is −30 in kana's lookup and −60 in latn's.
// Changed on the class sets (kana's), the save reaches kana and says that
// latn keeps its own class kerning, which HarfBuzz still gives there.
TEST_F(GposStoresWhereHeld, ASaveNamesTheLanguagesKeepingTheirOwnClassKerning)
{
    Open("keep-split.otf");
    ASSERT_EQ(m_doc.m_kernClasses.size(), 1u);
    ASSERT_EQ(m_doc.m_kernClasses[0].values.size(), 1u);
    EXPECT_EQ(m_doc.m_kernClasses[0].values[0].value, -30);
    m_doc.m_kernClasses[0].values[0].value = -45;
    const QString path = m_dir.filePath(QStringLiteral("classes.otf"));
    m_doc.SetModifiedFlag(true);
    ASSERT_TRUE(m_doc.WriteFontFile(path));
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("グループ単位のカーニングの変更は、独自のルックアップでクラス単位のカーニングを持つ次の用字系・言語には"
                                            "反映されていません。それらはフォントの値のまま保存しました。\n\nlatn（既定の言語）")));
    EXPECT_EQ(ShapeWith(path, QStringLiteral("かく"), QStringLiteral("--script=kana --features=kern,-palt")).front().advance, 955);
    EXPECT_EQ(ShapeWith(path, QStringLiteral("かく"), QStringLiteral("--script=latn --features=kern,-palt")).front().advance, 940);

    // Saved again with no class change, nothing is said.
    m_doc.SetKernPairs(Glyph(u'あ'), {{Glyph(u'い'), -20}});
    Save("classes-again.otf");
}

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

} // namespace
