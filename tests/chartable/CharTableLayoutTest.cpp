// The character table's layout on real fonts: row counts by code kind and
// font, the range list, cell-to-code addressing beyond the BMP, the top-row
// labels, scrolling to a code and the corner marks of a cell.

#include "chartable/CharTableLayout.h"

#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"

#include "common/TestSupport.h"

#include <memory>

namespace {

// Runs CCharTableLayout against small fixture fonts and an installed Noto collection, comparing
// rows, cells, labels and scroll positions with numbers worked out by hand. The fixture's Open
// loads a font into a document, attaches it to the layout and computes the grid; each layout test
// then reads cells or moves the top row. Tests that change the code kind afterwards recompute the
// affected dimensions themselves. The corner-mark and row-start tests call free functions and need
// no font.
const QString kNoto = QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");

// Returns null when loading fails, and the half-filled document is freed on that path. Otherwise
// the caller owns the document.
std::unique_ptr<CKivrelDoc> OpenFont(const QString& path)
{
    auto doc = std::make_unique<CKivrelDoc>();
    // The load context is filled in before LoadFontFile runs. A .ttc such as the Noto file holds
    // several faces, so the face index is given here.
    doc->m_LoadContext.byAutomation = true;
    doc->m_LoadContext.automationFace = 0;
    if (!doc->LoadFontFile(path))
        return nullptr;
    return doc;
}

class CharTableLayoutTest : public RecordedMessagesTest {
protected:
    // The returned reference is to m_layout itself, so a second Open in the same test changes what
    // earlier references see.
    CCharTableLayout& Open(const QString& path, int codeKind)
    {
        m_doc = OpenFont(path);
        // ASSERT_TRUE would not compile here, because it returns void from a function that returns
        // a reference.
        EXPECT_TRUE(m_doc) << path.toStdString();
        m_layout.SetDocument(m_doc.get());
        m_layout.SetUpCodeTables();
        // The code kind goes in before the dimensions are computed, since both columns and rows
        // depend on it.
        m_layout.m_nCodeKind = codeKind;
        m_layout.CalcColumns(800);
        m_layout.CalcRowCount();
        return m_layout;
    }
    // Declared before m_layout, so the layout is destroyed first and the document outlives it.
    std::unique_ptr<CKivrelDoc> m_doc;
    CCharTableLayout m_layout;
};

struct RowCase {
    const char* font;
    int codeKind;
    int rows;
    int ranges; // -1: no range list
};

TEST_F(CharTableLayoutTest, RowCountsAndRangeListsFollowTheFontAndCodeKind)
{
    // A Unicode plane takes 0x10000 / 16 = 4096 rows, so one supplementary plane gives 8192. The
    // range list does not shrink with the rows: latin-253.otf has 14 rows but still 15 ranges.
    const RowCase cases[] = {
        {"aj1-small.otf", CodeKind::ShiftJis, 602, 15},
        {"gaiji.kvl", CodeKind::ShiftJis, 722, 17},
        {"aj1-small.otf", CodeKind::Jis, 578, 15},
        {"latin-253.otf", CodeKind::ShiftJis, 14, 15},
        {"latin-253.otf", CodeKind::Jis, 14, 15},
        {"aj1-small.otf", CodeKind::Unicode, 8192, 66}, // groups in plane 1
        {"latin-253.otf", CodeKind::Unicode, 4096, 65},
        {"planes-2.otf", CodeKind::Unicode, 8192, 66},
        {"planes-16.otf", CodeKind::Unicode, 4096, 66},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.font);
        CCharTableLayout& layout = Open(FixturePath(QString::fromLatin1(c.font)), c.codeKind);
        EXPECT_EQ(layout.m_nRowCount, c.rows);
        EXPECT_EQ(int(layout.RangeNames().size()), c.ranges);
    }
}

TEST_F(CharTableLayoutTest, CidRowsHoldTenCids)
{
    // A kana font's glyphs have their characters' CIDs, 633 to 8316.
    CCharTableLayout& layout = Open(FixturePath("kana.otf"), CodeKind::Cid);
    EXPECT_EQ(layout.m_nColumns, 10);
    EXPECT_EQ(layout.m_nRowCount, 8316 / 10 + 1);
    // Row 831 starts at CID 8310, so column 6 is CID 8316, the highest one.
    EXPECT_TRUE(layout.CellHasGlyph(6, 831));
    EXPECT_FALSE(layout.CellHasGlyph(9, layout.m_nRowCount)); // past the last row
    // 63 * 10 + 3 = 633, the lowest CID, while row 2 below gives CID 23, which has no glyph and
    // yields 0xFFFF.
    EXPECT_EQ(layout.CellAt(3, 63).glyph, 1);
    EXPECT_EQ(layout.CellAt(3, 2).glyph, 0xFFFF);
    EXPECT_FALSE(layout.CellHasGlyph(3, 2));
}

TEST_F(CharTableLayoutTest, PrivateUseRangeStartsAtF040InAGaijiFont)
{
    CCharTableLayout& layout = Open(FixturePath("gaiji.kvl"), CodeKind::ShiftJis);
    const auto ranges = layout.RangeNames();
    // Fatal on mismatch, because index 15 is read next.
    ASSERT_EQ(ranges.size(), 17u);
    EXPECT_EQ(QString::fromUtf8(ranges[15].label), QStringLiteral("私用領域"));
    EXPECT_EQ(ranges[15].first, 0xF040u);
    layout.ScrollToCode(0xF040);
    EXPECT_EQ(layout.RangeOfTopRow(), 15);
    EXPECT_EQ(layout.GetTopRowLabel(), QStringLiteral("F040"));
}

TEST_F(CharTableLayoutTest, SupplementaryRowsFollowThePresentPlanes)
{
    CCharTableLayout& layout = Open(FixturePath("planes-2.otf"), CodeKind::Unicode);
    // Row 4096 follows the last BMP row. Plane 1 is absent from this font, so the row starts at
    // 0x20000, not 0x10000.
    EXPECT_EQ(layout.CellAt(0, 4096).code, 0x20000u);
    EXPECT_EQ(layout.CellAt(5, 4097).code, 0x20015u);
    EXPECT_TRUE(layout.CellHasGlyph(0, 4096));
    EXPECT_FALSE(layout.CellAt(0, 8192).present); // beyond the last plane's rows
    layout.m_nVisibleRows = 10;
    layout.ScrollToCode(0x20000);
    // The highest top row is 8192 - 10 = 8182, so this position is not clamped.
    EXPECT_EQ(layout.m_nTopRow, 4096);
    EXPECT_EQ(layout.GetTopRowLabel(), QStringLiteral("20000"));
    const auto ranges = layout.RangeNames();
    EXPECT_EQ(QString::fromUtf8(ranges[size_t(layout.RangeOfTopRow())].label), QStringLiteral("CJK 統合漢字拡張 B"));
}

TEST_F(CharTableLayoutTest, APlaneSixteenFontAddsNoRowsAndNoCellsBeyondThem)
{
    CCharTableLayout& layout = Open(FixturePath("planes-16.otf"), CodeKind::Unicode);
    EXPECT_EQ(layout.m_nRowCount, 4096);
    for (int row : {4096, 5000, 65535})
        EXPECT_FALSE(layout.CellHasGlyph(0, row)) << row;
    // 4 * 16 + 1 = 0x41.
    EXPECT_TRUE(layout.CellHasGlyph(1, 4)); // U+0041
}

TEST_F(CharTableLayoutTest, NotoSansCjkHasFourPlanesOfRowsAndFiveDigitCidLabels)
{
    CCharTableLayout& layout = Open(kNoto, CodeKind::Unicode);
    EXPECT_EQ(layout.m_nRowCount, 16384);
    layout.m_nTopRow = 0x4E0;
    EXPECT_EQ(layout.GetTopRowLabel(), QStringLiteral("4E00"));
    layout.m_nCodeKind = CodeKind::Cid;
    // Switching to CIDs changes the row from 16 cells to 10, so the columns are recomputed before
    // the rows.
    layout.CalcColumns(800);
    layout.CalcRowCount();
    // Rounds up: 65544 / 10 = 6554 rows, the last only partly filled.
    EXPECT_EQ(layout.m_nRowCount, (65535 + 9) / 10);
    layout.m_nTopRow = 12;
    EXPECT_EQ(layout.GetTopRowLabel(), QStringLiteral("00120"));
}

TEST_F(CharTableLayoutTest, CidLabelsOfASmallFontHaveThreeDigits)
{
    CCharTableLayout& layout = Open(FixturePath("identity.otf"), CodeKind::Cid);
    ASSERT_GT(layout.GlyphCount(), 100);
    ASSERT_LE(layout.GlyphCount(), 1000);
    layout.m_nTopRow = 3;
    EXPECT_EQ(layout.GetTopRowLabel(), QStringLiteral("030"));
    // A kana font's 214 glyphs have the CIDs of their characters, up to 8316.
    CCharTableLayout& kana = Open(FixturePath("kana.otf"), CodeKind::Cid);
    // The label width follows the highest CID rather than the glyph count: 8316 needs four digits
    // although there are only 214 glyphs.
    ASSERT_LE(kana.GlyphCount(), 1000);
    EXPECT_EQ(kana.m_nRowCount, 832);
    kana.m_nTopRow = 3;
    EXPECT_EQ(kana.GetTopRowLabel(), QStringLiteral("0030"));
}

TEST_F(CharTableLayoutTest, ScrollToCodeLandsOnTheRowAndStaysInRange)
{
    CCharTableLayout& layout = Open(FixturePath("aj1-small.otf"), CodeKind::ShiftJis);
    layout.m_nVisibleRows = 20;
    layout.ScrollToCode(0x889F);
    // 0x889F is the last cell of the row that starts at 0x8890.
    EXPECT_EQ(layout.GetRowFirstCode(), 0x8890u);
    layout.ScrollToCode(0xFCFC);
    // 0xFCFC lies in the last row, 601, but the top row stops at 602 - 20 = 582 so that the window
    // stays full.
    EXPECT_EQ(layout.m_nTopRow, layout.m_nRowCount - 20);
    layout.m_nCodeKind = CodeKind::Unicode;
    layout.CalcRowCount();
    layout.ScrollToCode(0x3042);
    EXPECT_EQ(layout.m_nTopRow, 0x304);
}

TEST_F(CharTableLayoutTest, ScrollBarsClampThePositionAndVanishWhenEverythingFits)
{
    CCharTableLayout& layout = Open(FixturePath("latin-253.otf"), CodeKind::ShiftJis);
    layout.m_nCellWidth = layout.m_nCellHeight = 40;
    layout.m_nGridTop = 50;
    layout.m_nTopRow = 9;
    int hMax = 0;
    int vMax = 0;
    // The height leaves room for exactly 14 rows, so the old top row 9 falls back to 0.
    layout.UpdateScrollBars(2000, 50 + 14 * 40, hMax, vMax);
    EXPECT_EQ(vMax, 0);
    EXPECT_EQ(layout.m_nTopRow, 0);
    layout.m_nTopRow = 13;
    // Below the grid top 210 pixels remain, which is five whole rows; the last 10 pixels do not
    // count as a visible row.
    layout.UpdateScrollBars(300, 50 + 5 * 40 + 10, hMax, vMax);
    EXPECT_EQ(layout.m_nVisibleRows, 5);
    EXPECT_EQ(layout.m_nTopRow, 14 - 5);
    // The maximum is the last row's index, not the highest top row, which is 9.
    EXPECT_EQ(vMax, 13);
    EXPECT_EQ(hMax, 15);
}

TEST(CharTableCornerMarks, ClicksInTheBottomCornersHitTheirMarks)
{
    // A cell from x 100 to 140 with its bottom at y 200; marks of 10 pixels.
    struct Case {
        int x, y;
        // The gsub mark covers the right corner, about x 130 to 140, and the ivs mark the left,
        // 100 to 110. Both begin near y 190, so y 185 misses them.
        bool gsub, ivs;
    } const cases[] = {
        {138, 198, true, false}, {102, 198, false, true}, {120, 198, false, false},
        {138, 185, false, false}, {102, 185, false, false}, {131, 198, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HitsGsubMark(c.x, c.y, 100, 140, 200, 10, 10), c.gsub) << c.x << "," << c.y;
        EXPECT_EQ(HitsIVSMark(c.x, c.y, 100, 140, 200, 10, 10), c.ivs) << c.x << "," << c.y;
    }
}

TEST(CharTableRowStarts, ShiftJisAndJisRowsStartWhereTheTablesSay)
{
    const std::vector<uint16_t> sjis = BuildSjisRowStarts(false);
    ASSERT_EQ(sjis.size(), 602u);
    EXPECT_EQ(sjis[14], 0x8140);
    // Lead byte 0x81 takes 12 rows, 0x8140 to 0x81F0, after the 14 leading rows.
    EXPECT_EQ(sjis[14 + 12], 0x8240);
    EXPECT_EQ(sjis.back(), 0xFCF0);
    // The 120 extra rows equal ten lead bytes of 12 rows each.
    EXPECT_EQ(BuildSjisRowStarts(true).size(), 722u);
    const std::vector<uint16_t> jis = BuildJisRowStarts();
    ASSERT_EQ(jis.size(), 578u);
    EXPECT_EQ(jis[14], 0x2120);
    // 94 lead bytes, 0x21 to 0x7E, with 6 rows each make 564, plus the 14 leading rows 578.
    EXPECT_EQ(jis.back(), 0x7E70);
}

} // namespace
