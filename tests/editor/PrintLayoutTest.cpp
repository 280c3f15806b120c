// Where the glyph sheets put their cells, checked without a printer: row
// tables, code ranges, the grid, the three layouts and the page count.

#include "editor/PrintLayout.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A4 with the default margins and no unprintable border.
PrintPageFrame a4Frame(const PrintSettings& settings)
{
    // Lengths are in hundredths of a millimetre: 21000 by 29700 is 210 by 297 mm, and a margin of
    // 15 mm in the settings becomes 1500 here.
    return ComputePrintPageFrame(settings, 21000, 29700, 0, 0);
}

// A font where every code below `limit` has a glyph numbered after it;
// codes listed in `empty` have a glyph without outline.
PrintFont syntheticFont(int fontKind, uint32_t limit, std::vector<uint32_t> empty = {})
{
    PrintFont font;
    font.fontKind = fontKind;
    font.numGlyphs = 60000;
    // The list is shared so that it outlives this function and serves every copy of the font. It
    // is compared with glyph numbers, which equal the codes as long as these are below 60000.
    auto emptyCodes = std::make_shared<std::vector<uint32_t>>(std::move(empty));
    // The remainder keeps glyph numbers below numGlyphs: 0xF040 is 61504 and gets glyph 1504.
    font.glyphOf = [limit](uint32_t code) { return code < limit ? uint16_t(code % 60000) : kNoPrintGlyph; };
    font.hasOutline = [emptyCodes](uint16_t glyph) -> std::optional<bool> {
        return std::find(emptyCodes->begin(), emptyCodes->end(), glyph) == emptyCodes->end();
    };
    return font;
}

// Page 0 asks for the cells of all pages, in the order they are walked; a page number restricts
// the walk to that page.
std::vector<PrintCell> allCells(const PrintJobLayout& job)
{
    std::vector<PrintCell> cells;
    WalkPrintCells(job, 0, 0, [&cells](const PrintCell& cell) { cells.push_back(cell); });
    return cells;
}

TEST(PrintRowTables, RowCountsPerOrderAndFont)
{
    // A row stands for 16 codes and is named by its first. Kind 1 from 0x20 to 0xF0 gives 14 rows;
    // Shift-JIS gaiji have ten lead bytes, F0 to F9, with twelve rows each from 40 to F0, so 120.
    // Plane 2 adds 0x10000 / 16 = 4096 rows to the 3692. Unicode gaiji with 1880 glyphs need 118
    // rows (118 * 16 = 1888), while 1900 glyphs get the whole 400 from 0xE000 to 0xF8F0.
    const struct {
        int codeKind, fontKind;
        bool gaiji;
        int numGlyphs;
        bool plane2;
        size_t rows;
        uint32_t firstRow, lastRow;
    } cases[] = {
        {0, 0, false, 9000, false, 518, 0x20, 0xFBF0}, {1, 0, false, 9000, false, 494, 0x20, 0x7420},
        {2, 0, false, 9000, false, 3692, 0x20, 0xFFF0}, {2, 0, false, 9000, true, 7788, 0x20, 0x2FFF0},
        {0, 4, true, 1880, false, 120, 0xF040, 0xF9F0}, {2, 4, true, 1880, false, 118, 0xE000, 0xE750},
        {2, 4, true, 1900, false, 400, 0xE000, 0xF8F0}, {0, 1, false, 200, false, 14, 0x20, 0xF0},
        {1, 2, false, 200, false, 14, 0x20, 0xF0},
    };
    for (const auto& c : cases) {
        const std::vector<uint32_t> rows = BuildPrintRowTable(c.codeKind, c.fontKind, c.gaiji, c.numGlyphs, c.plane2);
        // Fatal on purpose: it leaves the test before front() and back() could be called on an
        // empty table.
        ASSERT_EQ(rows.size(), c.rows) << c.codeKind << " " << c.fontKind;
        EXPECT_EQ(rows.front(), c.firstRow);
        EXPECT_EQ(rows.back(), c.lastRow);
    }
    // CID order counts glyphs and has no code rows.
    EXPECT_TRUE(BuildPrintRowTable(3, 0, false, 9000, false).empty());
}

TEST(PrintCodeRange, RangesFollowOrderAndFont)
{
    struct Case {
        int codeKind, fontKind;
        bool gaiji;
        int numGlyphs;
        const char *sta, *end;
        int64_t first, last;
    };
    // For gaiji in Unicode order 1880 glyphs end at 0xE000 + 1879 = 0xE757, but 2000 glyphs open
    // the range up to 0xF8FF. Codes "0" to "0" count as no range given. In CID order the ends are
    // decimal and cut to the glyph count, so "99999" becomes 8999; without glyphs the range is 0
    // to -1, which is empty and is why the ends are signed.
    const Case cases[] = {
        {2, 4, true, 1880, nullptr, nullptr, 0xE000, 0xE757},
        {2, 4, true, 2000, nullptr, nullptr, 0xE000, 0xF8FF},
        {0, 4, false, 1880, nullptr, nullptr, 0xF040, 0xF9FC},
        {0, 0, false, 9000, nullptr, nullptr, 1, 0xFFFF},
        {0, 0, false, 9000, "0", "0", 1, 0xFFFF},
        {2, 0, false, 9000, "4E00", "4E10", 0x4E00, 0x4E10},
        {0, 1, false, 200, nullptr, nullptr, 1, 0xFF},
        {2, 1, false, 200, nullptr, nullptr, 1, 0xFFFF},
        {3, 0, false, 9000, nullptr, nullptr, 0, 8999},
        {3, 0, false, 9000, "100", "99999", 100, 8999},
        {3, 0, false, 0, nullptr, nullptr, 0, -1},
    };
    for (const Case& c : cases) {
        PrintSettings settings;
        settings.codeKind = c.codeKind;
        // A null start leaves charKind at its default, which asks for the font's whole range.
        if (c.sta) {
            settings.charKind = 1;
            settings.staCode = QString::fromLatin1(c.sta);
            settings.endCode = QString::fromLatin1(c.end);
        }
        PrintFont font;
        font.fontKind = c.fontKind;
        font.gaijiFile = c.gaiji;
        font.numGlyphs = c.numGlyphs;
        const PrintCodeRange range = GetPrintCodeRange(settings, font);
        EXPECT_EQ(range.first, c.first) << c.codeKind << " " << c.fontKind;
        EXPECT_EQ(range.last, c.last) << c.codeKind << " " << c.fontKind;
    }
}

TEST(PrintPageFrame, MarginsAreMeasuredFromThePaperEdge)
{
    PrintSettings settings;
    // Coordinates start at the corner of the printable area, 423 inside the paper edge, so every
    // edge moves by that much: left is 1500 - 423 = 1077.
    const PrintPageFrame frame = ComputePrintPageFrame(settings, 21000, 29700, 423, 423);
    EXPECT_EQ(frame.left, 1500 - 423);
    EXPECT_EQ(frame.right, 21000 - 1500 - 423);
    EXPECT_EQ(frame.top, 1700 - 423);
    EXPECT_EQ(frame.bottom, 29700 - 1700 - 423);
    settings.marginLeft = settings.marginTop = 0;
    // A margin smaller than the border is not raised to it; the edge goes negative and lies
    // outside the printable area.
    EXPECT_EQ(ComputePrintPageFrame(settings, 21000, 29700, 423, 423).left, -423);
    EXPECT_EQ(PixelsToHiMetric(600, 600), 2540);
    // An inch is 2540 units; a third of it is 846.67, which is rounded and not cut off.
    EXPECT_EQ(PixelsToHiMetric(1, 3), 847);
}

// Turning fill off gives the chart, where the low four bits of a code fix its column: 0x8145 goes
// to column 5 and the columns before it stay blank.
TEST(PrintCodeChart, ShiftJisChartFrom8145StartsAtColumnFive)
{
    PrintSettings settings;
    settings.fill = false;
    settings.charKind = 1;
    settings.staCode = QStringLiteral("8145");
    settings.endCode = QStringLiteral("8190");
    const PrintJobLayout job = MakePrintJobLayout(settings, syntheticFont(0, 0x10000), a4Frame(settings));
    const PrintGrid grid = ComputePrintGrid(job);
    // The margins leave a width of 18000, which just takes sixteen columns of 1120 (17920).
    ASSERT_EQ(grid.columns, 16);
    const std::vector<PrintCell> cells = allCells(job);
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.front().code, 0x8145u);
    EXPECT_EQ(cells.front().x, grid.x0 + 5 * 1120);
    // Heights run negative down the page: the 1700 margin, then 1000 for the header. The next row
    // lies 1500 further down.
    EXPECT_EQ(cells.front().top, -1700 - 1000);
    // 0x8150 opens the second row at column 0.
    const auto second = std::find_if(cells.begin(), cells.end(), [](const PrintCell& c) { return c.code == 0x8150; });
    ASSERT_NE(second, cells.end());
    EXPECT_EQ(second->x, grid.x0);
    EXPECT_EQ(second->top, -1700 - 1500 - 1000);
    // 0x817F is no Shift-JIS code: it keeps its column but gets no cell.
    EXPECT_EQ(std::count_if(cells.begin(), cells.end(), [](const PrintCell& c) { return c.code == 0x817F; }), 0);
    const auto after = std::find_if(cells.begin(), cells.end(), [](const PrintCell& c) { return c.code == 0x8180; });
    ASSERT_NE(after, cells.end());
    EXPECT_EQ(after->x, grid.x0);
}

TEST(PrintCodeChart, MissingAndEmptyGlyphsKeepTheirColumns)
{
    PrintSettings settings;
    settings.fill = false;
    settings.codeKind = PrintSettings::kUnicodeOrder;
    settings.charKind = 1;
    settings.staCode = QStringLiteral("70");
    settings.endCode = QStringLiteral("7F");
    // With the limit at 0x78 the codes 0x70 to 0x77 have glyphs, of which 0x71 is empty, and those
    // from 0x78 on have none.
    const PrintJobLayout job = MakePrintJobLayout(settings, syntheticFont(0, 0x78, {0x71}), a4Frame(settings));
    std::map<uint32_t, PrintCellKind> kinds;
    for (const PrintCell& cell : allCells(job))
        kinds[cell.code] = cell.kind;
    // The size is checked before the lookups below, since operator[] would add an entry for a code
    // that got no cell.
    EXPECT_EQ(kinds.size(), 15u); // 0x7F is not drawn
    EXPECT_EQ(kinds[0x70], PrintCellKind::kGlyph);
    EXPECT_EQ(kinds[0x71], PrintCellKind::kEmpty);
    EXPECT_EQ(kinds[0x78], PrintCellKind::kMissing);
}

// With fill on, the default, cells are packed without gaps. A glyph without outline is dropped
// unless its code is a space, here 0x20 and 0x3000.
TEST(PrintPackedList, OnlySpacesPrintWithoutOutline)
{
    PrintSettings settings;
    settings.codeKind = PrintSettings::kUnicodeOrder;
    settings.charKind = 1;
    settings.staCode = QStringLiteral("20");
    settings.endCode = QStringLiteral("3001");
    PrintFont font = syntheticFont(0, 0, {});
    // Glyphs for 0x20, 0x41 (empty), 0x42 and 0x3000, none for anything else.
    font.glyphOf = [](uint32_t code) -> uint16_t {
        switch (code) {
        case 0x20: return 1;
        case 0x41: return 2;
        case 0x42: return 3;
        case 0x3000: return 4;
        default: return kNoPrintGlyph;
        }
    };
    font.hasOutline = [](uint16_t glyph) -> std::optional<bool> { return glyph == 3; };
    const std::vector<PrintCell> cells = allCells(MakePrintJobLayout(settings, font, a4Frame(settings)));
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0].code, 0x20u);
    EXPECT_EQ(cells[0].kind, PrintCellKind::kEmpty);
    EXPECT_EQ(cells[1].code, 0x42u);
    EXPECT_EQ(cells[1].kind, PrintCellKind::kGlyph);
    EXPECT_EQ(cells[2].code, 0x3000u);
    EXPECT_EQ(cells[2].kind, PrintCellKind::kEmpty);
    // One column apart: the dropped 0x41 leaves no hole between 0x20 and 0x42.
    EXPECT_EQ(cells[1].x - cells[0].x, 1120);
}

TEST(PrintPackedList, CidOrderWithoutFillGivesEveryGlyphACell)
{
    PrintSettings settings;
    settings.fill = false;
    settings.codeKind = PrintSettings::kCidOrder;
    PrintFont font = syntheticFont(0, 0x10000, {2, 3});
    // Lowered after the font is made, so that the CID range is 0 to 9 while the glyph functions
    // stay the same.
    font.numGlyphs = 10;
    const std::vector<PrintCell> cells = allCells(MakePrintJobLayout(settings, font, a4Frame(settings)));
    ASSERT_EQ(cells.size(), 10u);
    EXPECT_EQ(cells[2].kind, PrintCellKind::kEmpty);
    settings.fill = true;
    // Filling drops the empty glyphs 2 and 3, leaving 10 - 2 = 8 cells.
    EXPECT_EQ(allCells(MakePrintJobLayout(settings, font, a4Frame(settings))).size(), 8u);
}

TEST(PrintPageCount, EmptyRangeHasNoPages)
{
    for (int type : {0, 1, 2}) {
        PrintSettings settings;
        settings.printType = type;
        settings.charKind = 1;
        settings.staCode = QStringLiteral("5000");
        settings.endCode = QStringLiteral("4000");
        // The font has a glyph for every code asked for, so 0 pages can come only from the
        // reversed range.
        EXPECT_EQ(CountPrintPages(MakePrintJobLayout(settings, syntheticFont(0, 0x10000), a4Frame(settings)), 0), 0)
            << type;
    }
}

// A font whose glyphs are all empty: sheets of printable glyphs would hold
// only the blank cells of the order's spaces, which is nothing to print in
// every order; the charts, which show empty and missing codes, still print.
TEST(PrintPageCount, OnlyBlankSpaceCellsAreNoPageInEveryOrder)
{
    using S = PrintSettings;
    const struct {
        int type;
        bool fill;
        int order;
        bool pages;
    } cases[] = {
        {S::kCharacterList, true, S::kShiftJisOrder, false}, {S::kCharacterList, true, S::kJisOrder, false},
        {S::kCharacterList, true, S::kUnicodeOrder, false},  {S::kCharacterList, true, S::kCidOrder, false},
        {S::kOutlinesPerPage, true, S::kShiftJisOrder, false}, {S::kOneOutlinePerPage, false, S::kUnicodeOrder, false},
        {S::kCharacterList, false, S::kShiftJisOrder, true}, {S::kCharacterList, false, S::kCidOrder, true},
    };
    PrintFont font = syntheticFont(0, 0x10000);
    font.numGlyphs = 40;
    font.hasOutline = [](uint16_t) -> std::optional<bool> { return false; };
    for (const auto& c : cases) {
        PrintSettings settings;
        settings.printType = c.type;
        settings.fill = c.fill;
        settings.codeKind = c.order;
        settings.charKind = 1;
        // CID ends are read as decimal and match the 40 glyphs. The others are hexadecimal and
        // wide enough to take in the full-width space of each order as well as 0x20: 8140 in
        // Shift-JIS, 2121 in JIS and 3000 in Unicode.
        settings.staCode = c.order == S::kCidOrder ? QStringLiteral("0") : QStringLiteral("20");
        settings.endCode = c.order == S::kCidOrder ? QStringLiteral("39") : QStringLiteral("8140");
        const PrintJobLayout job = MakePrintJobLayout(settings, font, a4Frame(settings));
        EXPECT_EQ(CountPrintPages(job, 0) > 0, c.pages) << c.type << c.fill << c.order;
    }
}

// Under a page limit the count still asks whether there is a glyph at all:
// one outline a page, the space's blank page first and the glyph's after it.
TEST(PrintPageCount, ALimitBeforeTheFirstGlyphStillCountsThePagesWithin)
{
    PrintSettings settings;
    settings.printType = PrintSettings::kOneOutlinePerPage;
    settings.codeKind = PrintSettings::kUnicodeOrder;
    settings.charKind = 1;
    settings.staCode = QStringLiteral("20");
    settings.endCode = QStringLiteral("41");
    PrintFont font = syntheticFont(0, 0x10000);
    // Codes 0x21 to 0x40 have empty glyphs and are no spaces, so they take no page: of the 34
    // codes only 0x20 and 0x41 count.
    font.hasOutline = [](uint16_t glyph) -> std::optional<bool> { return glyph == 0x41; };
    const PrintJobLayout job = MakePrintJobLayout(settings, font, a4Frame(settings));
    EXPECT_EQ(CountPrintPages(job, 0), 2);
    EXPECT_EQ(CountPrintPages(job, 1), 1);
}

TEST(PrintPageCount, CountMatchesThePagesTheCellsFallOn)
{
    for (int type : {0, 1, 2})
        for (bool fill : {true, false}) {
            PrintSettings settings;
            settings.printType = type;
            settings.fill = fill;
            settings.codeKind = PrintSettings::kUnicodeOrder;
            settings.charKind = 1;
            settings.staCode = QStringLiteral("3000");
            settings.endCode = QStringLiteral("30FF");
            // The glyphs end in the middle of the range, at 0x3080, so the sheets also have to
            // deal with missing codes.
            const PrintJobLayout job = MakePrintJobLayout(settings, syntheticFont(0, 0x3080), a4Frame(settings));
            const std::vector<PrintCell> cells = allCells(job);
            const int count = CountPrintPages(job, 0);
            ASSERT_FALSE(cells.empty());
            // Cells arrive in page order, so the last one carries the highest page number.
            EXPECT_EQ(count, cells.back().page) << type << fill;
            for (int page = 1; page <= count; ++page) {
                int drawn = 0;
                WalkPrintCells(job, page, 0, [&](const PrintCell& cell) {
                    EXPECT_EQ(cell.page, page);
                    ++drawn;
                });
                // A page without cells would come out of the printer blank, so each counted page
                // must receive at least one.
                EXPECT_GT(drawn, 0) << type << fill << page;
            }
            if (count > 1)
                EXPECT_EQ(CountPrintPages(job, 1), 1);
        }
}

TEST(PrintPageCount, SheetsFillThePageBetweenTheMarginsWithoutHeaderAndFooter)
{
    PrintSettings settings;
    settings.printFontName = settings.printPageNumber = false;
    settings.codeKind = PrintSettings::kCidOrder;
    PrintFont font = syntheticFont(0, 0x10000);
    // Enough to overfill page 1: a height of 26300 takes 17 rows of 1500, or 272 cells in sixteen
    // columns.
    font.numGlyphs = 2000;
    const PrintPageFrame frame = a4Frame(settings);
    const std::vector<PrintCell> cells = allCells(MakePrintJobLayout(settings, font, frame));
    int lowest = 0;
    for (const PrintCell& cell : cells) {
        if (cell.page != 1)
            continue;
        EXPECT_GE(cell.x, frame.left);
        EXPECT_LE(cell.x + cell.size, frame.right);
        lowest = std::min(lowest, cell.top - cell.size - cell.textBottom);
    }
    // Without a header the first row starts right at the margin, not 1000 below it.
    EXPECT_EQ(cells.front().top, -frame.top);
    EXPECT_GE(lowest, -frame.bottom);
    // What stays free at the bottom must be less than one row of 1500, or another row would have
    // fitted.
    EXPECT_LT(lowest, -frame.bottom + 1500);
}

TEST(PrintPageCount, MarginsWithoutRoomStillPlaceOneColumnAndEnd)
{
    for (bool fill : {true, false}) {
        PrintSettings settings;
        settings.fill = fill;
        // Margins of 1000 mm on each side exceed the sheet, so the frame has negative width and
        // height. The grid still keeps one column, and the walk must still move on through the 188
        // codes and finish.
        settings.marginLeft = settings.marginRight = settings.marginTop = settings.marginBottom = 1000;
        settings.charKind = 1;
        settings.staCode = QStringLiteral("8140");
        settings.endCode = QStringLiteral("81FC");
        const PrintJobLayout job = MakePrintJobLayout(settings, syntheticFont(0, 0x10000), a4Frame(settings));
        EXPECT_EQ(ComputePrintGrid(job).columns, 1);
        EXPECT_GT(CountPrintPages(job, 0), 100);
    }
}

TEST(PrintPageCount, OneOutlinePerPageCountsPrintedGlyphs)
{
    PrintSettings settings;
    settings.printType = PrintSettings::kOneOutlinePerPage;
    settings.codeKind = PrintSettings::kCidOrder;
    PrintFont font = syntheticFont(0, 0x10000, {0, 5});
    font.numGlyphs = 12;
    const PrintJobLayout job = MakePrintJobLayout(settings, font, a4Frame(settings));
    EXPECT_EQ(CountPrintPages(job, 0), 10);
    EXPECT_EQ(CountPrintPages(job, 4), 4);
    // Glyphs 0 and 5 are empty and take no page, so the cells run 1, 2, 3, 4, 6 and the fifth is
    // glyph 6 on page 5. Its size is 70 percent of the 18000 between the side margins.
    const std::vector<PrintCell> cells = allCells(job);
    EXPECT_EQ(cells[4].glyph, 6);
    EXPECT_EQ(cells[4].page, 5);
    EXPECT_EQ(cells[4].size, 18000 * 70 / 100);
}

TEST(PrintPageCount, AStoredOrderOutsideTheListStillWalksSafely)
{
    for (int order : {-1, 7}) {
        PrintSettings settings;
        settings.codeKind = order;
        settings.charKind = 1;
        settings.staCode = QStringLiteral("3000");
        settings.endCode = QStringLiteral("3010");
        const PrintJobLayout job = MakePrintJobLayout(settings, syntheticFont(0, 0x10000), a4Frame(settings));
        // An unknown order builds no row table, yet the packed list does not depend on one here:
        // the 17 codes still fill one page.
        EXPECT_TRUE(job.rows.empty());
        EXPECT_EQ(CountPrintPages(job, 0), 1) << order;
    }
}

TEST(PrintPageCount, UnloadableOutlineGivesMinusOne)
{
    PrintSettings settings;
    PrintFont font = syntheticFont(0, 0x10000);
    // No value means the outline could not be loaded, unlike false for an empty one. The count
    // then reports -1, so that a failure is not taken for 0, nothing to print.
    font.hasOutline = [](uint16_t) -> std::optional<bool> { return std::nullopt; };
    EXPECT_EQ(CountPrintPages(MakePrintJobLayout(settings, font, a4Frame(settings)), 0), -1);
}

} // namespace
