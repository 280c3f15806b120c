// Tools > 書体名文字へのグリフ取り込み on the real frame, offscreen: the
// characters of the family name filled from an installed face, the
// advance of the narrow ones, and the glyph shown before shown again.

#include "exchange/ImportNameGlyphDlg.h"
#include "platform/ModalRunner.h"

#include "common/FreeTypeOutline.h"
#include "common/MainWindowFixture.h"

#include <QLabel>
#include <QListWidget>

namespace {

// The command is run by its number on the main window while an installed handler answers its
// dialog, and the document's glyph records are then read for what changed. Each window test opens
// a small font, sets the Japanese family name directly and installs the answer before running the
// command. The character list behind the command is also checked alone, without a window.
constexpr unsigned kImportNameGlyphs = 33060;
const QString kIpaex = QStringLiteral("/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf");

class NameGlyphsCommand : public MainWindowTest {
protected:
    void TearDown() override
    {
        // The handler outlives a test unless replaced, and one of them captures a local variable
        // by reference, so it is cleared here.
        ModalRunner<CImportNameGlyphDlg>::Install({});
        MainWindowTest::TearDown();
    }
};

TEST(NameGlyphCharacters, LastToFirstOnceEachWithoutBlanks)
{
    const std::vector<uint32_t> expected = {u't', u'h', u'g', u'i', u'L', 0x4E09, 0x4E8C, 0x4E00};
    EXPECT_EQ(CKivrelDoc::NameGlyphCharacters(QStringLiteral("一二三\u3000Light")), expected);
    // A repeated character keeps its first place in the name: "a b a" read backwards is a, b, a,
    // and the result is b, a.
    const std::vector<uint32_t> repeated = {u'b', u'a'};
    EXPECT_EQ(CKivrelDoc::NameGlyphCharacters(QStringLiteral("a b a")), repeated);
}

TEST_F(NameGlyphsCommand, FillsEachCharacterFromTheChosenFaceAndReturns)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_TRUE(doc && view());
    const int shown = view()->m_nGlyph;
    // The blank and the second A should add nothing, which leaves the three characters checked
    // below.
    doc->m_Names.family.japanese = QStringLiteral("Ab Aあ");
    QString text;
    ModalRunner<CImportNameGlyphDlg>::Install([&text](CImportNameGlyphDlg& dialog) {
        text = dialog.callerText()->text();
        EXPECT_TRUE(dialog.SelectFamily(QStringLiteral("IPAexゴシック")));
        return int(QDialog::Accepted);
    });
    main().RunCommand(kImportNameGlyphs);
    settle();
    EXPECT_TRUE(text.startsWith(QStringLiteral("書体名「Ab Aあ」の各文字へ")));
    EXPECT_EQ(view()->m_nGlyph, shown);
    const FreeTypeOutlineFace ipaex = FreeTypeOutlineFace::FromFile(kIpaex);
    for (const uint32_t code : {uint32_t(u'A'), uint32_t(u'b'), uint32_t(0x3042)}) {
        const uint16_t glyph = doc->GetGlyphIndex(code, 0, 3, 0);
        ASSERT_NE(glyph, 0xFFFF);
        const CCharData& record = doc->m_CharData[glyph];
        // IPAex has the character; its outline, one em tall, replaced the old one.
        ASSERT_NE(ipaex.GlyphOf(code), 0xFFFF);
        ASSERT_FALSE(record.m_Outline.empty()) << code;
        // The extremes start reversed so that the first point replaces both; the outline was just
        // checked not to be empty.
        int16_t xMin = 32767, xMax = -32768;
        for (const CGlyphPoint& p : record.m_Outline) {
            xMin = std::min(xMin, p.x);
            xMax = std::max(xMax, p.x);
            EXPECT_FALSE(p.HasFlag(PointFlag::Selected));
        }
        EXPECT_LT(xMax, 1000);
        // For ASCII characters the left margin is repeated on the right: an outline from 50 to 600
        // gets an advance of 650. Negative extremes count as 0.
        if (code <= 0x80)
            EXPECT_EQ(doc->GetAdvanceWidth(glyph), std::max<int>(0, xMax) + std::max<int>(0, xMin)) << code;
        EXPECT_TRUE(record.m_bModified);
    }
    EXPECT_TRUE(NothingShown());
}

TEST_F(NameGlyphsCommand, CancelChangesNothing)
{
    CKivrelDoc* doc = open(FixturePath("aj1-small.otf"));
    ASSERT_TRUE(doc);
    doc->m_Names.family.japanese = QStringLiteral("A");
    const uint16_t glyph = doc->GetGlyphIndex(u'A', 0, 3, 0);
    // Loaded before the copy is taken, so the comparison is with the glyph's own outline.
    ASSERT_TRUE(doc->LoadGlyph(glyph));
    const std::vector<CGlyphPoint> before = doc->m_CharData[glyph].m_Outline;
    ModalRunner<CImportNameGlyphDlg>::Install([](CImportNameGlyphDlg&) { return int(QDialog::Rejected); });
    main().RunCommand(kImportNameGlyphs);
    EXPECT_EQ(doc->m_CharData[glyph].m_Outline, before);
    // Equal points alone would not reveal a glyph rewritten with the same shape, so the flag is
    // checked too.
    EXPECT_FALSE(doc->m_CharData[glyph].m_bModified);
}

} // namespace
