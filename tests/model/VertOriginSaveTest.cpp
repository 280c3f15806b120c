// A vertical origin moved by an edit is saved: a glyph without a VORG record
// gets one, and a font without a VORG table gets one that keeps every other
// glyph where its top side bearing placed it; fontTools reads the table and
// the top side bearings back, and the program reopens the font with the
// origins it was saved with. Where the directory has no room for the table,
// the save says which origins stay at the default.

#include "common/TestSupport.h"
#include "model/KivrelDoc.h"
#include "model/SfntFixtures.h"
#include "platform/CodeConversion.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr uint16_t kMovedGlyph = 843;       // あ: full height, no record in either font
constexpr uint16_t kProportionalKana = 15976;  // proportional: its origin follows its outline

// fontTools' VORG of the font as "default|glyph:origin ..." ("none|" without
// one), then the named glyph's top side bearing ("-" without vmtx).
const char* const kVerticalOrigins = R"(
import sys
from fontTools.ttLib import TTFont
f = TTFont(sys.argv[1])
v = f['VORG'] if 'VORG' in f else None
print('%s|%s' % (v.defaultVertOriginY if v else 'none',
                 ' '.join('%s:%d' % r for r in sorted(v.VOriginRecords.items())) if v else ''))
print(f['vmtx'].metrics[sys.argv[2]][1] if 'vmtx' in f else '-')
)";

// The records aj1-small holds, and the top side bearings of aj1-novorg give.
const char* const kFixtureOrigins = "cid07887:900 cid15976:860 cid15977:850 cid15978:840 cid15979:830 cid15982:820";

class VertOriginSave : public RecordedMessagesTest {
protected:
    // The font opened as the editor opens it, with the glyph shown (its
    // metrics read into its record).
    std::unique_ptr<CKivrelDoc> Open(const QString& path, uint16_t glyph)
    {
        auto doc = std::make_unique<CKivrelDoc>();
        doc->m_LoadContext.byAutomation = true;
        if (!doc->LoadFontFile(path) || !doc->LoadGlyph(glyph))
            return nullptr;
        doc->RecordFileStamp(path);
        doc->RefreshCharMetrics(glyph, doc->GetAdvanceWidth(glyph));
        doc->m_CharData[glyph].m_bMetricsRefreshed = 1;
        return doc;
    }
    // The character sheet's bottom line typed for a full-height glyph: its
    // top line follows, one em above.
    static void SetBottomLine(CKivrelDoc& doc, uint16_t glyph, int bottom)
    {
        doc.m_CharInfoKept = doc.MakeCharInfoFill(glyph).values;
        CharInfoValues values = doc.m_CharInfoKept;
        values.bottomLine = bottom;
        values.topLine = bottom + doc.m_head.unitsPerEm;
        ASSERT_TRUE(doc.ApplyCharInfoValues(glyph, values).changed);
    }
    static int YMax(const CKivrelDoc& doc, uint16_t glyph)
    {
        int16_t xMin, yMin, xMax, yMax;
        EXPECT_TRUE(doc.GetGlyphBBox(glyph, xMin, yMin, xMax, yMax));
        return yMax;
    }
    QString Path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_dir;
};

TEST_F(VertOriginSave, AnOriginMovedOffTheDefaultIsSavedInVorgAndTheTopSideBearing)
{
    for (const char* font : {"aj1-novorg.otf", "aj1-small.otf"}) {
        SCOPED_TRACE(font);
        const QString saved = Path("saved.otf");
        {
            std::unique_ptr<CKivrelDoc> doc = Open(FixturePath(font), kMovedGlyph);
            ASSERT_NE(doc, nullptr);
            ASSERT_FALSE(doc->HasVertOriginY(kMovedGlyph));
            ASSERT_EQ(doc->m_CharData[kMovedGlyph].m_VertOriginY, 880);
            SetBottomLine(*doc, kMovedGlyph, -200);
            ASSERT_TRUE(doc->WriteFontFile(saved));
            EXPECT_TRUE(NothingShown());
            EXPECT_EQ(RunPython(QString::fromUtf8(kVerticalOrigins), {saved, QStringLiteral("cid00843")}),
                      QStringLiteral("880|cid00843:800 %1\n%2")
                          .arg(QLatin1String(kFixtureOrigins))
                          .arg(800 - YMax(*doc, kMovedGlyph)));
        }
        // Opened again, the glyph shows the origin it was saved with, which
        // the sheet lets the user type again.
        std::unique_ptr<CKivrelDoc> reopened = Open(saved, kMovedGlyph);
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(reopened->m_CharData[kMovedGlyph].m_VertOriginY, 800);
        EXPECT_FALSE(reopened->MakeCharInfoFill(kMovedGlyph).topLineLock);
        ASSERT_TRUE(reopened->LoadGlyph(7887));
        reopened->RefreshCharMetrics(7887, reopened->GetAdvanceWidth(7887));
        EXPECT_EQ(reopened->m_CharData[7887].m_VertOriginY, 900);
    }
}

TEST_F(VertOriginSave, AnOriginMovedBackToTheDefaultAddsNoVorgTable)
{
    std::unique_ptr<CKivrelDoc> doc = Open(FixturePath("aj1-novorg.otf"), kMovedGlyph);
    ASSERT_NE(doc, nullptr);
    SetBottomLine(*doc, kMovedGlyph, -200);
    SetBottomLine(*doc, kMovedGlyph, -120);
    const QString saved = Path("saved.otf");
    ASSERT_TRUE(doc->WriteFontFile(saved));
    EXPECT_EQ(RunPython(QString::fromUtf8(kVerticalOrigins), {saved, QStringLiteral("cid00843")}),
              QStringLiteral("none|\n%1").arg(880 - YMax(*doc, kMovedGlyph)));
}

// Without vertical metrics no glyph is placed by a top side bearing: the
// table the save adds holds the moved glyph's origin alone.
TEST_F(VertOriginSave, AFontWithoutVerticalMetricsGetsTheMovedOriginAlone)
{
    std::unique_ptr<CKivrelDoc> doc = Open(FixturePath("latin-253.otf"), 0);
    ASSERT_NE(doc, nullptr);
    ASSERT_FALSE(doc->FindTable(SfntTag::vmtx));
    const uint16_t a = doc->GetGlyphIndex('A', 0, CodeKind::Unicode, 0);
    ASSERT_TRUE(doc->LoadGlyph(a));
    doc->MoveVertOrigin(a, 700);
    doc->FinishGlyphEdit(a, false);
    const QString saved = Path("saved.otf");
    ASSERT_TRUE(doc->WriteFontFile(saved));
    EXPECT_EQ(RunPython(QString::fromUtf8(kVerticalOrigins), {saved, QStringLiteral("A")}),
              QStringLiteral("%1|A:700\n-").arg(doc->m_Ascent));
}

// A font whose directory holds the most tables the program reads: the save
// goes on with the default origin and names the glyph whose origin it drops.
TEST_F(VertOriginSave, WithNoRoomForAVorgTableTheSaveSaysWhichOriginStaysAtTheDefault)
{
    const QString full = Path("forty-tables.otf");
    RunPython(QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont, newTable\n"
                             "f = TTFont(sys.argv[1])\n"
                             "for i in range(40 - len(f.keys()) + 1):\n"
                             "    t = newTable('zz%02d' % i); t.data = b'\\0\\0\\0\\0'; f[t.tableTag] = t\n"
                             "f.save(sys.argv[2])\n"),
              {FixturePath("aj1-novorg.otf"), full});
    std::unique_ptr<CKivrelDoc> doc = Open(full, kMovedGlyph);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->m_sfnt.numTables, SfntDirectory::kMaxTables);
    SetBottomLine(*doc, kMovedGlyph, -200);
    const QString saved = Path("saved.otf");
    ASSERT_TRUE(doc->WriteFontFile(saved));
    ASSERT_EQ(recorder().messages().size(), 1u);
    const QString told = recorder().messages().front().text;
    EXPECT_TRUE(told.contains(QStringLiteral("VORG"))) << told.toStdString();
    EXPECT_TRUE(told.endsWith(QStringLiteral("\nCID=843(あ)"))) << told.toStdString();
    // Saved at the default, as the document shows it now.
    EXPECT_EQ(RunPython(QString::fromUtf8(kVerticalOrigins), {saved, QStringLiteral("cid00843")}),
              QStringLiteral("none|\n%1").arg(880 - YMax(*doc, kMovedGlyph)));
    EXPECT_EQ(doc->m_CharData[kMovedGlyph].m_VertOriginY, 880);
}

// A proportional vertical kana without a record is placed by its top side
// bearing: an outline edit keeps the origin it is shown with.
TEST_F(VertOriginSave, AProportionalVerticalKanaKeepsItsOriginThroughAnOutlineEdit)
{
    std::unique_ptr<CKivrelDoc> doc = Open(FixturePath("aj1-novorg.otf"), kProportionalKana);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->m_CharData[kProportionalKana].m_VertOriginY, 860);
    for (CGlyphPoint& point : doc->m_CharData[kProportionalKana].m_Outline)
        point.y = int16_t(point.y + 30);
    doc->FinishGlyphEdit(kProportionalKana, false);
    const QString saved = Path("saved.otf");
    ASSERT_TRUE(doc->WriteFontFile(saved));
    std::unique_ptr<CKivrelDoc> reopened = Open(saved, kProportionalKana);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->m_CharData[kProportionalKana].m_VertOriginY, 860);
}

} // namespace
