// The list mode's cell texts and sort order on real fonts: the column set per
// mode and font, codes shown per code kind, metrics from the outline once a
// glyph is edited, and the order each column sorts in.

#include "chartable/CharTableListCells.h"

#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"

#include "common/TestSupport.h"

#include <memory>

namespace {

// The load context is filled in before LoadFontFile is called. A failed load gives null, which
// ListFixture keeps in doc, so each test asserts f.doc before it asks for a cell.
std::unique_ptr<CKivrelDoc> OpenListCellsFont(const QString& name)
{
    auto doc = std::make_unique<CKivrelDoc>();
    doc->m_LoadContext.byAutomation = true;
    doc->m_LoadContext.automationFace = 0;
    if (!doc->LoadFontFile(FixturePath(name)))
        return nullptr;
    return doc;
}

// Owns the document and the rows and lends both to cells as plain pointers. Moving a fixture would
// leave m_pItems pointing at the old object's vector, so it stays where it was built. Members are
// destroyed in reverse order, so cells goes before what it points to.
struct ListFixture {
    std::unique_ptr<CKivrelDoc> doc;
    std::vector<CCharCode> items;
    CCharTableListCells cells;

    // What a row's first number means depends on the mode: a glyph index with CodeKind::Cid, but a
    // Unicode value when textFile is set, whatever codeKind says. The second number is the
    // variation selector, 0 for none.
    ListFixture(const QString& font, int codeKind, std::vector<CCharCode> rows, bool textFile = false,
                bool vert = false)
        : doc(OpenListCellsFont(font)), items(std::move(rows))
    {
        cells.m_pDoc = doc.get();
        cells.m_pItems = &items;
        cells.m_nCodeKind = codeKind;
        cells.m_bTextFile = textFile;
        cells.m_bVert = vert;
    }
};

} // namespace

TEST(CharTableListColumns, TitlesFollowCodeKindModeAndVerticalMetrics)
{
    struct Case {
        const char* font;
        int kind;
        bool vert;
        QStringList titles;
    };
    // Unicode and CID modes have the same seven columns with the first two swapped. Vertical mode
    // puts the horizontal glyph's column third, making eight, and latin-253.otf gets neither the
    // height nor the top bearing column.
    const Case cases[] = {
        {"aj1-small.otf", CodeKind::Unicode, false,
         {"Unicode", "CID", "文字", "文字幅", "左ｻｲﾄﾞﾍﾞｱﾘﾝｸﾞ", "文字高さ", "上ｻｲﾄﾞﾍﾞｱﾘﾝｸﾞ"}},
        {"aj1-small.otf", CodeKind::Cid, false,
         {"CID", "Unicode", "文字", "文字幅", "左ｻｲﾄﾞﾍﾞｱﾘﾝｸﾞ", "文字高さ", "上ｻｲﾄﾞﾍﾞｱﾘﾝｸﾞ"}},
        {"aj1-small.otf", CodeKind::ShiftJis, true,
         {"シフトJIS", "CID", "横書き用CID", "文字", "文字幅", "左ｻｲﾄﾞﾍﾞｱﾘﾝｸﾞ", "文字高さ", "上ｻｲﾄﾞﾍﾞｱﾘﾝｸﾞ"}},
        {"latin-253.otf", CodeKind::Jis, false, {"JIS", "CID", "文字", "文字幅", "左ｻｲﾄﾞﾍﾞｱﾘﾝｸﾞ"}},
    };
    for (const Case& c : cases) {
        // The titles do not depend on the rows, so an empty list will do.
        ListFixture f(c.font, c.kind, {}, false, c.vert);
        ASSERT_TRUE(f.doc) << c.font;
        EXPECT_EQ(f.cells.ColumnTitles(), c.titles) << c.font << " kind " << c.kind;
    }
}

TEST(CharTableListCells, CidKindShowsGlyphIdsFirstAndSortsByThem)
{
    // The glyphs are out of order on purpose: row 1 is glyph 2, between glyph 9 in row 0 and glyph
    // 5 in row 2.
    ListFixture f("aj1-small.otf", CodeKind::Cid, {{9, 0}, {2, 0}, {5, 0}});
    ASSERT_TRUE(f.doc);
    const auto columns = f.cells.Columns();
    ASSERT_EQ(columns[0], ListColumn::Glyph);
    // Glyph indices are written in decimal, codes in upper-case hex without a prefix, so the same
    // row reads "2" here and "21" for U+0021.
    EXPECT_EQ(f.cells.GetCellText(1, ListColumn::Glyph), "2");
    EXPECT_EQ(f.cells.GetCellText(1, ListColumn::Code), "21"); // glyph 2 is '!'
    EXPECT_EQ(f.cells.GetCellText(1, ListColumn::Character), "!");
    EXPECT_EQ(f.cells.GetCellText(1, ListColumn::Width), "324");
    EXPECT_EQ(f.cells.GetCellText(1, ListColumn::LeftBearing), "60");
    EXPECT_EQ(f.cells.GetCellText(1, ListColumn::Height), "1000");
    EXPECT_EQ(f.cells.GetCellText(1, ListColumn::TopBearing), "150");
    // Compare takes row numbers, not glyphs: rows 0 and 1 stand for 9 against 2, rows 1 and 2 for
    // 2 against 5.
    EXPECT_GT(f.cells.Compare(0, 1, ListColumn::Glyph), 0);
    EXPECT_LT(f.cells.Compare(1, 2, ListColumn::Glyph), 0);
    EXPECT_EQ(f.cells.Compare(2, 2, ListColumn::Glyph), 0);
}

TEST(CharTableListCells, RowsPastTheEndAreEmptyAndCompareEqual)
{
    ListFixture f("aj1-small.otf", CodeKind::Cid, {{2, 0}});
    ASSERT_TRUE(f.doc);
    EXPECT_TRUE(f.cells.GetCellText(1, ListColumn::Glyph).isEmpty());
    EXPECT_TRUE(f.cells.GetCellText(-1, ListColumn::Code).isEmpty());
    // A row that does not exist ranks neither before nor after a real one.
    EXPECT_EQ(f.cells.Compare(0, 7, ListColumn::Glyph), 0);
}

TEST(CharTableListCells, TextFileRowsShowSelectorsAndUnconvertibleCodesSortLast)
{
    // U+3402 has a glyph but no Shift-JIS code; U+4E08 with a selector.
    ListFixture f("aj1-small.otf", CodeKind::ShiftJis, {{0x3402, 0}, {0x4E00, 0}, {0x4E08, 0xE0101}, {0x41, 0}},
                  true);
    ASSERT_TRUE(f.doc);
    // A code that cannot be converted shows as an empty text, not as "0", while its glyph is still
    // found through the Unicode value.
    EXPECT_TRUE(f.cells.GetCellText(0, ListColumn::Code).isEmpty());
    EXPECT_FALSE(f.cells.GetCellText(0, ListColumn::Glyph).isEmpty());
    const uint32_t sjis = ConvertCodeToSJIS(0x4E00, CodeKind::Unicode, f.doc->m_FontKind);
    // 0 means no conversion. Without this check a missing code would be compared as the text "0".
    ASSERT_NE(sjis, 0u);
    EXPECT_EQ(f.cells.GetCellText(1, ListColumn::Code), QString::number(sjis, 16).toUpper());
    const uint32_t sjis2 = ConvertCodeToSJIS(0x4E08, CodeKind::Unicode, f.doc->m_FontKind);
    EXPECT_EQ(f.cells.GetCellText(2, ListColumn::Code), QString::number(sjis2, 16).toUpper() + " E0101");
    // The lookup uses CodeKind::Unicode although the table is in Shift-JIS, because text-file rows
    // hold Unicode values.
    EXPECT_EQ(f.cells.GetCellText(2, ListColumn::Glyph),
              QString::number(f.doc->GetGlyphIndex(0x4E08, 0xE0101, CodeKind::Unicode, 0)));
    // The unconvertible row sorts after every other row.
    for (int row : {1, 2, 3})
        EXPECT_GT(f.cells.Compare(0, row, ListColumn::Code), 0) << row;
    // Row 3 is 'A', whose one-byte code 0x41 lies below the two-byte code of U+4E00.
    EXPECT_LT(f.cells.Compare(3, 1, ListColumn::Code), 0);
}

// The top side bearing of an edited glyph is measured from the ascent (880
// in both fonts), whether the font has a VORG table or not.
TEST(CharTableListCells, EditedGlyphShowsBearingsFromItsOutline)
{
    for (const char* font : {"aj1-small.otf", "aj1-novorg.otf"}) {
        SCOPED_TRACE(font);
        ListFixture f(font, CodeKind::Cid, {{2, 0}, {3, 0}});
        ASSERT_TRUE(f.doc);
        ASSERT_TRUE(f.doc->LoadGlyph(2));
        int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
        // The box is read before the points move, so the expected bearings can be worked out from
        // it below.
        ASSERT_TRUE(f.doc->GetGlyphBBox(2, xMin, yMin, xMax, yMax));
        // Every point moves by the same amount, so the box becomes exactly xMin + 37 and yMax -
        // 11.
        for (CGlyphPoint& point : f.doc->m_CharData[2].m_Outline) {
            point.x += 37;
            point.y -= 11;
        }
        // Untouched with its outline moved: still the metrics tables.
        EXPECT_EQ(f.cells.GetCellText(0, ListColumn::LeftBearing), "60");
        EXPECT_EQ(f.cells.GetCellText(0, ListColumn::TopBearing), "150");
        // This flag alone switches the cells from the metrics tables to the outline.
        f.doc->m_CharData[2].m_bModified = 1;
        EXPECT_EQ(f.cells.GetCellText(0, ListColumn::LeftBearing), QString::number(xMin + 37));
        // With a yMax of 730, for example, the edited glyph would show 880 - 719 = 161.
        EXPECT_EQ(f.cells.GetCellText(0, ListColumn::TopBearing), QString::number(880 - (yMax - 11)));
        EXPECT_EQ(f.cells.GetCellText(1, ListColumn::LeftBearing), "70");
        // Sorting has to use the same source as the text. If xMin is 60, the outline gives 97,
        // above glyph 3's 70, while the stale table value 60 would sort below it.
        EXPECT_EQ(f.cells.Compare(0, 1, ListColumn::LeftBearing) > 0, xMin + 37 > 70);
    }
}

TEST(CharTableListCells, WidthAndCharacterColumnsSortByValue)
{
    // Widths: glyph 1 287, glyph 2 324, glyph 10 270.
    ListFixture f("aj1-small.otf", CodeKind::Cid, {{1, 0}, {2, 0}, {10, 0}});
    ASSERT_TRUE(f.doc);
    EXPECT_LT(f.cells.Compare(0, 1, ListColumn::Width), 0);
    // Row 2 is glyph 10, so this is 287 against 270: width order differs from glyph order.
    EXPECT_GT(f.cells.Compare(0, 2, ListColumn::Width), 0);
    EXPECT_LT(f.cells.Compare(0, 1, ListColumn::Character), 0); // ' ' before '!'
    EXPECT_GT(f.cells.Compare(2, 1, ListColumn::Code), 0);
}
