// Damaged and hostile fonts: shared subtables, scripts, UVS tables and
// Private DICTs are read once and what they expand to stays bounded by the
// table, or the font is refused with one message (a layout table's part
// that expands too far costs only itself); opens that cannot finish
// always say why; font DICTs that share a Private DICT keep sharing it
// through a save.

#include "common/FreeTypeOutline.h"
#include "common/TestSupport.h"
#include "model/KivrelDoc.h"
#include "model/SfntFixtures.h"
#include "platform/CodeConversion.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kDamagedFile = QStringLiteral("ファイルが壊れている可能性があります。");

class DamagedFontsTest : public RecordedMessagesTest {
protected:
    bool Open(CKivrelDoc& doc, const char* name)
    {
        doc.m_LoadContext.byAutomation = true;
        return doc.LoadFontFile(FixturePath(QString::fromLatin1(name)));
    }
    QTemporaryDir m_dir;
};

// A feature listing one lookup 10,000 times over a lookup listing one
// subtable 10,000 times reads that subtable once: three glyphs, three records.
TEST_F(DamagedFontsTest, SharedLayoutSubtablesAreReadOnce)
{
    CKivrelDoc gpos;
    ASSERT_TRUE(Open(gpos, "amp-layout-gpos.otf"));
    EXPECT_TRUE(NothingShown());
    ASSERT_EQ(gpos.m_palt.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(gpos.m_palt[i].glyph, 0x22 + i);
        EXPECT_EQ(gpos.m_palt[i].placement, -30);
        EXPECT_EQ(gpos.m_palt[i].advance, -60);
    }

    CKivrelDoc gsub;
    ASSERT_TRUE(Open(gsub, "amp-layout-gsub.otf"));
    EXPECT_TRUE(NothingShown());
    ASSERT_EQ(gsub.m_vert.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(gsub.m_vert[i], (CLMT_vert{uint16_t(0x22 + i), uint16_t(0x23 + i)}));
}

// Thousands of format-12 groups, each mapping all of Unicode: the glyph-to-
// code map walks each group only as far as the font has glyphs.
TEST_F(DamagedFontsTest, WideOverlappingCmapGroupsAreWalkedOnlyUpToTheLastGlyph)
{
    CKivrelDoc doc;
    ASSERT_TRUE(Open(doc, "amp-cmap-groups.otf"));
    EXPECT_TRUE(NothingShown());
    const uint32_t last = doc.m_maxp.numGlyphs - 1;
    EXPECT_EQ(doc.GlyphToUnicode(1), 0x20u);
    EXPECT_EQ(doc.GlyphToUnicode(uint16_t(last)), 0x1Fu + last);
}

// Sharing that expands far beyond the table's own size is damage: one
// message naming the table and the limit it went past, and no document.
TEST_F(DamagedFontsTest, ExpansionBeyondTheTableIsRefusedWithOneMessageNamingTheLimit)
{
    const struct {
        const char* file;
        const char* table;
    } cases[] = {{"amp-uvs.otf", "cmap"}, {"amp-private-sizes.otf", "CFF"}, {"amp-names.otf", "name"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CKivrelDoc doc;
        EXPECT_FALSE(Open(doc, c.file));
        EXPECT_TRUE(doc.m_bLoadFailed);
        ASSERT_EQ(recorder().messages().size(), 1u);
        // The limit is named by its rule, the same for every table, though
        // the figure it comes to grows with each table's length.
        EXPECT_EQ(recorder().last().text,
                  QString::fromLatin1(c.table)
                      + QStringLiteral("テーブルのデータを展開すると読み込みの上限 (テーブルの大きさの 8 倍、最低 1048576) "
                                       "を超えるため、フォントを開けません。"));
        recorder().clear();
    }
}

// GPOS and GSUB expand past their budget only in parts no glyph needs: the
// part costs itself and the font opens, the rest of the table read as the
// font holds it. Lists past the budget leave nothing to read from; a
// subtable past it is let go before it spends the budget the subtables
// after it need. FreeType opens every one of these fonts too.
TEST_F(DamagedFontsTest, LayoutPartsPastTheBudgetCostOnlyThemselves)
{
    const struct {
        const char* file;
        bool gposListsLost;
        bool gsubListsLost;
        std::vector<uint32_t> gsubFeaturesLost;
        std::vector<uint32_t> gposFeaturesLost;
        size_t kernPairs; // あ-い −50 and palt on あ, as the font holds them
        bool paltRead;
        bool alternatesRead; // あ's alternates い and う, and its vertical form い
    } cases[] = {
        {"amp-scripts.otf", true, false, {}, {}, 0, false, false},
        {"amp-scripts-gsub.otf", false, true, {}, {}, 0, false, false},
        {"budget-pair-sets.otf", false, false, {}, {MakeSfntTag("kern")}, 1, true, false},
        {"budget-alternate-sets.otf", false, false, {MakeSfntTag("aalt")}, {}, 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_TRUE(FreeTypeOutlineFace::FromFile(FixturePath(QString::fromLatin1(c.file))).IsOpen());
        CKivrelDoc doc;
        ASSERT_TRUE(Open(doc, c.file));
        EXPECT_EQ(doc.m_GPOSSaved.listsDamaged, c.gposListsLost);
        EXPECT_EQ(doc.m_GSUBDamage.lists, c.gsubListsLost);
        // Lost to the budget, not to damage: the user is told of their size.
        EXPECT_EQ(doc.m_GPOSDamage.listsPastBudget, c.gposListsLost);
        EXPECT_EQ(doc.m_GSUBDamage.listsPastBudget, c.gsubListsLost);
        EXPECT_EQ(doc.m_GSUBDamage.pastBudget, c.gsubFeaturesLost);
        EXPECT_EQ(doc.m_GPOSDamage.pastBudget, c.gposFeaturesLost);
        EXPECT_TRUE(doc.m_GSUBDamage.features.empty());
        EXPECT_TRUE(doc.m_GPOSDamage.features.empty());
        const uint16_t a = doc.GetGlyphIndex(u'あ', 0, CodeKind::Unicode, 0);
        const uint16_t i = doc.GetGlyphIndex(u'い', 0, CodeKind::Unicode, 0);
        const uint16_t u = doc.GetGlyphIndex(u'う', 0, CodeKind::Unicode, 0);
        if (c.kernPairs) {
            ASSERT_EQ(doc.m_kern.size(), 1u);
            EXPECT_EQ(doc.m_kern[0].first, a);
            EXPECT_EQ(doc.m_kern[0].pairs, (std::vector<GPOS_kern2>{{i, -50}}));
        }
        if (c.paltRead)
            EXPECT_EQ(doc.m_palt, (std::vector<GPOS_palt>{{a, -30, -60}}));
        if (c.alternatesRead) {
            ASSERT_EQ(doc.m_aaltAlternates.size(), 1u);
            EXPECT_EQ(doc.m_aaltAlternates[0].glyph, a);
            EXPECT_EQ(doc.m_aaltAlternates[0].alternates, (std::vector<uint16_t>{i, u}));
            EXPECT_EQ(doc.m_vert, (std::vector<CLMT_vert>{{a, i}}));
        }
        if (c.gposListsLost)
            EXPECT_TRUE(doc.m_kern.empty() && doc.m_palt.empty());
        if (c.gsubListsLost)
            EXPECT_TRUE(doc.m_vert.empty() && doc.m_aaltAlternates.empty());
        recorder().clear();
    }
}

// A group count that runs past the cmap is damage though the open reads no
// group beyond the few the first glyph needs; the message names the table.
TEST_F(DamagedFontsTest, CmapGroupsPastTheTableAreRefusedWithOneMessage)
{
    CKivrelDoc doc;
    EXPECT_FALSE(Open(doc, "short-cmap-groups.otf"));
    EXPECT_TRUE(doc.m_bLoadFailed);
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("リードエラーが発生しました\ncmapテーブルを読み込めません。")));
}

// 20,000 font DICTs naming one Private DICT with 20,000 subroutines: one
// Private DICT in memory, and one in the saved file.
TEST_F(DamagedFontsTest, FontDictsSharingAPrivateDictHoldOneCopyAndSaveOne)
{
    const QString source = FixturePath(QStringLiteral("amp-private.otf"));
    CKivrelDoc doc;
    ASSERT_TRUE(Open(doc, "amp-private.otf"));
    EXPECT_TRUE(NothingShown());
    const std::vector<CFF_FD>& fds = doc.m_CFF.fdArray;
    ASSERT_EQ(fds.size(), 20000u);
    EXPECT_EQ(fds[0].subrs.Count(), 20000u);
    for (size_t i = 1; i < fds.size(); ++i) {
        ASSERT_EQ(fds[i].sharedPrivate, 0) << "FD " << i;
        ASSERT_EQ(fds[i].subrs.Count(), 0u) << "FD " << i;
    }

    const QString target = m_dir.filePath(QStringLiteral("saved.otf"));
    ASSERT_TRUE(doc.WriteFontFile(target));
    EXPECT_TRUE(NothingShown());
    // A copy of the subroutines per font DICT would make it over a gigabyte;
    // the font DICTs themselves grow a little as the save writes them.
    EXPECT_LT(QFileInfo(target).size(), QFileInfo(source).size() * 4);
    CKivrelDoc again;
    ASSERT_TRUE(again.LoadFontFile(target));
    EXPECT_EQ(again.m_CFF.fdArray.back().sharedPrivate, 0);
}

// A font whose three font DICTs share a Private DICT and its subroutines
// saves to a valid font in which every glyph draws as in the source.
TEST_F(DamagedFontsTest, SharedPrivateDictSavesValidAndDrawsAsTheSource)
{
    const QString source = FixturePath(QStringLiteral("shared-private.otf"));
    CKivrelDoc doc;
    ASSERT_TRUE(Open(doc, "shared-private.otf"));
    ASSERT_EQ(doc.m_CFF.fdArray.size(), 3u);
    EXPECT_EQ(doc.m_CFF.fdArray[2].sharedPrivate, 0);
    const QString target = m_dir.filePath(QStringLiteral("shared.otf"));
    ASSERT_TRUE(doc.WriteFontFile(target));
    EXPECT_TRUE(NothingShown());

    const ProgramRun ots = RunProgram(QStringLiteral("ots-sanitize"), {target, QStringLiteral("/dev/null")});
    EXPECT_EQ(ots.exitCode, 0) << ots.output.toStdString();
    const ProgramRun offsets = RunProgram(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont\n"
                        "top = TTFont(sys.argv[1])['CFF '].cff.topDictIndex[0]\n"
                        "print(len({fd.rawDict['Private'][1] for fd in top.FDArray}))\n"),
         target});
    EXPECT_EQ(offsets.output.trimmed(), QStringLiteral("1")) << offsets.output.toStdString();

    const FreeTypeOutlineFace before = FreeTypeOutlineFace::FromFile(source);
    const FreeTypeOutlineFace after = FreeTypeOutlineFace::FromFile(target);
    ASSERT_TRUE(before.IsOpen() && after.IsOpen());
    ASSERT_EQ(after.NumGlyphs(), before.NumGlyphs());
    for (int glyph = 1; glyph < before.NumGlyphs(); ++glyph) {
        std::vector<CGlyphPoint> expected, actual;
        ASSERT_TRUE(before.Outline(glyph, expected)) << glyph;
        ASSERT_TRUE(after.Outline(glyph, actual)) << glyph;
        EXPECT_FALSE(expected.empty()) << glyph;
        EXPECT_EQ(actual, expected) << "glyph " << glyph;
    }
}

// Opens that used to end silently: each gives the damaged-file message once
// and leaves the load failed.
TEST_F(DamagedFontsTest, OpensThatCannotFinishSayWhyOnce)
{
    for (const char* name : {"bad-first-glyph.otf", "short-charstrings.otf"}) {
        SCOPED_TRACE(name);
        CKivrelDoc doc;
        EXPECT_FALSE(Open(doc, name));
        EXPECT_TRUE(doc.m_bLoadFailed);
        EXPECT_TRUE(ShownOnce(0, kDamagedFile));
    }
}

} // namespace
