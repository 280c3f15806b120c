// What the font-information sheet's answers do to the font: the ascent moves
// every vertical origin and the top side bearings of the glyphs with
// outlines (also of one saved as read, undecoded), a changed full name
// renames the names that follow it, and Latin fonts keep English names only.

#include "model/KivrelDoc.h"

#include "SfntFixtures.h"
#include "common/TestSupport.h"

#include <QTemporaryDir>
#include <QTemporaryFile>

namespace {

class FontInfoApply : public RecordedMessagesTest {
protected:
    void load(const char* file)
    {
        ASSERT_TRUE(m_doc.LoadFontFile(FixturePath(file)));
        m_before = m_doc.MakeFontInfoValues();
    }
    CKivrelDoc m_doc;
    FontInfoValues m_before;
};

TEST_F(FontInfoApply, RaisingTheAscentBy50MovesTheVerticalOrigins)
{
    load("aj1-small.otf");
    ASSERT_EQ(m_doc.m_VORG.defaultVertOriginY, 880);
    ASSERT_EQ(m_doc.GetVertOriginY(7887), 900);
    const uint16_t withOutline = 2;
    const uint16_t empty = 1;
    const int16_t tsbOutline = m_doc.GetTopSideBearing(withOutline);
    const int16_t tsbEmpty = m_doc.GetTopSideBearing(empty);
    const int16_t originShown = m_doc.m_CharData[m_doc.m_CurrentGlyph].m_VertOriginY;

    FontInfoValues after = m_before;
    after.ascent += 50;
    m_doc.ApplyFontInfo(m_before, after);

    EXPECT_EQ(m_doc.m_VORG.defaultVertOriginY, 930);
    EXPECT_EQ(m_doc.GetVertOriginY(7887), 950);
    EXPECT_EQ(m_doc.GetVertOriginY(15982), 870);
    EXPECT_EQ(m_doc.m_CharData[m_doc.m_CurrentGlyph].m_VertOriginY, originShown + 50);
    EXPECT_EQ(m_doc.GetTopSideBearing(withOutline), tsbOutline + 50);
    EXPECT_EQ(m_doc.GetTopSideBearing(empty), tsbEmpty);
    EXPECT_EQ(m_doc.m_hhea.ascender, 930);
    EXPECT_EQ(m_doc.m_OS2.sTypoAscender, 930);
    EXPECT_EQ(m_doc.m_OS2.usWinAscent, 930) << "usWin follows a changed ascent";
    EXPECT_EQ(m_doc.m_Ascent, 930);
    EXPECT_TRUE(m_doc.IsModified());
}

// う of deep-subrs.otf cannot be decoded: the save writes its bytes as read,
// and its box stays where the file has it. Its top side bearing, measured
// from the ascent as every glyph's of this font without VORG, moves with it.
TEST_F(FontInfoApply, RaisingTheAscentMovesTheTopBearingOfAGlyphSavedAsRead)
{
    const QString source = FixturePath("deep-subrs.otf");
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("saved.otf"));
    ASSERT_TRUE(QFile::copy(source, saved));
    QFile::setPermissions(saved, QFile::ReadOwner | QFile::WriteOwner);
    m_doc.m_LoadContext.byAutomation = true;
    ASSERT_TRUE(m_doc.LoadFontFile(saved));
    m_doc.RecordFileStamp(saved);
    m_before = m_doc.MakeFontInfoValues();
    const uint16_t undecodable = 3;
    ASSERT_FALSE(m_doc.LoadGlyph(undecodable));
    ASSERT_TRUE(m_doc.m_CharData[undecodable].HoldsUndecodedCharString());

    FontInfoValues after = m_before;
    after.ascent += 50;
    m_doc.ApplyFontInfo(m_before, after);
    recorder().clear();
    ASSERT_TRUE(m_doc.OnSaveDocument(saved));

    // Each glyph's top side bearing, then う's charstring as the source's or not.
    const char* const script = R"(import sys
from fontTools.ttLib import TTFont
a, b = TTFont(sys.argv[1]), TTFont(sys.argv[2])
order = a.getGlyphOrder()
print(*(b['vmtx'][g][1] - a['vmtx'][g][1] for g in order[1:]))
cs = [f['CFF '].cff[f['CFF '].cff.fontNames[0]].CharStrings[order[3]].bytecode for f in (a, b)]
print(cs[0] == cs[1]))";
    EXPECT_EQ(RunPython(QString::fromUtf8(script), {source, saved}), QStringLiteral("50 50 50 50 50\nTrue"));
}

TEST_F(FontInfoApply, UsWinValuesAreTakenWhenTheMetricsStayed)
{
    load("aj1-small.otf");
    FontInfoValues after = m_before;
    after.usWinAscent = 1000;
    after.usWinDescent = 200;
    m_doc.ApplyFontInfo(m_before, after);
    EXPECT_EQ(m_doc.m_OS2.usWinAscent, 1000);
    EXPECT_EQ(m_doc.m_OS2.usWinDescent, 200);
    EXPECT_EQ(m_doc.m_VORG.defaultVertOriginY, 880);
}

TEST_F(FontInfoApply, NothingChangesWhenNothingWasChanged)
{
    load("aj1-small.otf");
    m_doc.ApplyFontInfo(m_before, m_before);
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(FontInfoApply, AChangedFullNameRenamesTheNamesOfItsLanguage)
{
    load("aj1-small.otf");
    const FontNameStrings original = m_doc.m_Names;
    FontInfoValues after = m_before;
    after.names.fullName.japanese = QStringLiteral("新しい明朝");
    m_doc.ApplyFontInfo(m_before, after);
    EXPECT_EQ(m_doc.m_Names.family.japanese, QStringLiteral("新しい明朝"));
    EXPECT_EQ(m_doc.m_Names.uniqueId.japanese, QStringLiteral("新しい明朝"));
    EXPECT_EQ(m_doc.m_Names.trademark.japanese, QStringLiteral("新しい明朝"));
    EXPECT_EQ(m_doc.m_Names.postScriptName, original.postScriptName);
    EXPECT_EQ(m_doc.m_Names.family.english, original.family.english);

    const FontInfoValues second = m_doc.MakeFontInfoValues();
    FontInfoValues english = second;
    english.names.fullName.english = QStringLiteral("NewMincho");
    m_doc.ApplyFontInfo(second, english);
    for (const QString& name : {m_doc.m_Names.family.english, m_doc.m_Names.uniqueId.english,
                                m_doc.m_Names.trademark.english, m_doc.m_Names.postScriptName})
        EXPECT_EQ(name, QStringLiteral("NewMincho"));
    EXPECT_EQ(m_doc.m_Names.family.japanese, QStringLiteral("新しい明朝"));
}

TEST_F(FontInfoApply, ALatinFontKeepsEnglishNamesOnly)
{
    load("latin-253.otf");
    ASSERT_EQ(m_doc.m_FontKind, 1);
    FontInfoValues after = m_before;
    after.names.fullName.english = QStringLiteral("Renamed");
    m_doc.ApplyFontInfo(m_before, after);
    EXPECT_EQ(m_doc.m_Names.fullName.japanese, QStringLiteral("Renamed"));
    EXPECT_EQ(m_doc.m_Names.family.japanese, QStringLiteral("Renamed"));
    EXPECT_EQ(m_doc.m_Names.copyright.japanese, m_doc.m_Names.copyright.english);
}

TEST_F(FontInfoApply, UsWinValuesSetWithTheAscentTheyWereSetWithAreKept)
{
    // The detail dialog changed the ascent and the Windows values together:
    // its reference pair is the new ascent, so the Windows values stand.
    load("aj1-small.otf");
    FontInfoValues after = m_before;
    after.ascent = after.winShownAscent = 900;
    after.usWinAscent = 1000;
    after.usWinDescent = 200;
    m_doc.ApplyFontInfo(m_before, after);
    EXPECT_EQ(m_doc.m_OS2.usWinAscent, 1000);
    EXPECT_EQ(m_doc.m_OS2.usWinDescent, 200);
    EXPECT_EQ(m_doc.m_VORG.defaultVertOriginY, 900);
}

TEST_F(FontInfoApply, NamesSetInTheNameTableAreNotOverwrittenByTheFullName)
{
    // The name table set a new full name and its own family; the reference
    // copy was updated with it, so the family stays as the user typed it.
    load("aj1-small.otf");
    FontInfoValues after = m_before;
    after.names.fullName.japanese = QStringLiteral("新しい明朝");
    after.names.family.japanese = QStringLiteral("新しい");
    after.syncedFullName.japanese = after.names.fullName.japanese;
    m_doc.ApplyFontInfo(m_before, after);
    EXPECT_EQ(m_doc.m_Names.fullName.japanese, QStringLiteral("新しい明朝"));
    EXPECT_EQ(m_doc.m_Names.family.japanese, QStringLiteral("新しい"));
    EXPECT_EQ(m_doc.m_Names.uniqueId.japanese, m_before.names.uniqueId.japanese);
}

TEST(DocumentHelpers, NonStandardGlyphNamesGrowAt254Glyphs)
{
    QList<QByteArray> names;
    CKivrelDoc::AddNonStandardGlyphNames(253, names);
    ASSERT_EQ(names.size(), 24);
    EXPECT_EQ(names.front(), QByteArray("Delta"));
    EXPECT_EQ(names.back(), QByteArray("uni2215"));
    names.clear();
    CKivrelDoc::AddNonStandardGlyphNames(254, names);
    EXPECT_EQ(names.size(), 27);
    EXPECT_EQ(names.back(), QByteArray("uniFB04"));
}

TEST(DocumentHelpers, MacBinaryNeedsMoreThan143BytesWithZeroBytes0And74)
{
    EXPECT_EQ(CKivrelDoc::IsMacBinary(FixturePath("NimbusSans-Regular.bin")), 1);
    EXPECT_EQ(CKivrelDoc::IsMacBinary(FixturePath("NimbusSans-Regular.pfb")), 0);
    QTemporaryFile small;
    ASSERT_TRUE(small.open());
    small.write(QByteArray(143, '\0'));
    small.flush();
    EXPECT_EQ(CKivrelDoc::IsMacBinary(small.fileName()), 0);
}

} // namespace
