// The gaiji picker's grid of codes: ranges from the character map, rows in
// both code kinds, the switch between kinds and the remembered history.

#include "sysfonts/GaijiCodeGrid.h"
#include "sysfonts/GaijiCodeHistory.h"

#include "platform/Settings.h"

#include "common/TestSupport.h"

namespace {

// Checks how a range of character codes is laid out in rows of sixteen, and how chosen codes are
// remembered. GaijiCodeRangeOf cuts the font's range down to the private area, and the grid built
// on it answers for rows, cells and the current code in Shift-JIS or Unicode. The history tests go
// through stored settings instead, so each starts by clearing them.
TEST(GaijiCodeGrid, RangesFromTheCharacterMap)
{
    struct Case {
        uint32_t cmapFirst, cmapLast;
        int askedKind;
        int kind;
        int rows;
        uint32_t lastRowCode;
    };
    // Rows run from the first code's row to the last one's, both included. E000 to E757 in Unicode
    // gives E75 - E00 + 1 = 118 rows; in Shift-JIS the same codes span F040 to F9FC, so F9F - F04
    // + 1 = 156. The last case asks for Shift-JIS and gets Unicode.
    const Case cases[] = {
        {0xE000, 0xE757, 0, 0, 156, 0xF9F0}, // the whole user area in Shift-JIS
        {0xE000, 0xE757, 1, 1, 118, 0xE750},
        {0x0020, 0xE003, 1, 1, 1, 0xE000},   // codes below the private area are left out
        {0xE000, 0xFFFF, 1, 1, 400, 0xF8F0}, // ends at U+F8FF
        {0xE000, 0xFFFF, 0, 0, 156, 0xF9F0}, // beyond U+E757: the user area's end
        {0xE758, 0xE800, 0, 1, 12, 0xE800},  // Unicode only
    };
    for (const Case& c : cases) {
        const GaijiCodeGrid grid(GaijiCodeRangeOf(c.cmapFirst, c.cmapLast), c.askedKind, 0);
        EXPECT_EQ(grid.codeKind(), c.kind) << std::hex << c.cmapFirst << "-" << c.cmapLast;
        EXPECT_EQ(grid.totalRows(), c.rows) << std::hex << c.cmapFirst << "-" << c.cmapLast;
        EXPECT_EQ(grid.rowCode(grid.totalRows() - 1), c.lastRowCode);
        // The start code 0 lies outside the range, so the grid falls back to its first code.
        EXPECT_EQ(grid.currentCode(), grid.firstCode());
    }
    EXPECT_TRUE(GaijiCodeRangeOf(0xE758, 0xE800).unicodeOnly);
    EXPECT_FALSE(GaijiCodeRangeOf(0xE000, 0xE003).unicodeOnly);
}

TEST(GaijiCodeGrid, ShiftJisCellsWithoutACharacterStayEmpty)
{
    const GaijiCodeGrid grid(GaijiCodeRangeOf(0xE000, 0xE757), GaijiCodeGrid::kShiftJis, 0);
    // The low hex digit of a code is its column. An empty cell answers 0.
    const auto codeOf = [&](uint32_t code) { return grid.codeAt(grid.rowOf(code), int(code & 0xF)); };
    struct Case {
        uint32_t code;
        uint32_t shown;
    };
    // Shift-JIS trail bytes skip 7F and end at FC, so the cells at 7F and from FD to FF are empty.
    const Case cases[] = {{0xF040, 0xF040}, {0xF07E, 0xF07E}, {0xF07F, 0}, {0xF0FC, 0xF0FC}, {0xF0FD, 0},
                          {0xF0FF, 0},      {0xF100, 0xF100}, {0xF9FC, 0xF9FC}, {0xF9FD, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(codeOf(c.code), c.shown) << std::hex << c.code;
    // Rows with trail bytes below 0x40 are part of the grid: F100..F130 between F0F0 and F140.
    EXPECT_EQ(grid.rowCode(grid.rowOf(0xF0F0) + 1), 0xF100u);
    EXPECT_EQ(grid.rowCode(grid.rowOf(0xF130) + 1), 0xF140u);
}

TEST(GaijiCodeGrid, SwitchingTheKindConvertsTheCode)
{
    GaijiCodeGrid grid(GaijiCodeRangeOf(0xE000, 0xF8FF), GaijiCodeGrid::kUnicode, 0xE000);
    grid.setCodeKind(GaijiCodeGrid::kShiftJis);
    EXPECT_EQ(grid.currentCode(), 0xF040u);
    grid.setCodeKind(GaijiCodeGrid::kUnicode);
    EXPECT_EQ(grid.currentCode(), 0xE000u);
    // E800 lies past E757, the last code with a Shift-JIS counterpart, so the switch lands on the
    // last Shift-JIS code, F9FC.
    ASSERT_TRUE(grid.choose(0xE800));
    grid.setCodeKind(GaijiCodeGrid::kShiftJis);
    EXPECT_EQ(grid.currentCode(), 0xF9FCu);
    EXPECT_FALSE(grid.choose(0));
}

TEST(GaijiCodeGrid, ScrollingStaysWithinTheRows)
{
    GaijiCodeGrid tall(GaijiCodeRangeOf(0xE000, 0xE003), GaijiCodeGrid::kUnicode, 0);
    tall.setVisibleRows(8);
    tall.scrollTo(5);
    EXPECT_EQ(tall.firstRow(), 0);
    GaijiCodeGrid grid(GaijiCodeRangeOf(0xE000, 0xE757), GaijiCodeGrid::kUnicode, 0xE755);
    grid.setVisibleRows(10);
    grid.scrollToCurrent();
    // E755 is in the last of 118 rows, and with ten visible the furthest first row is 108.
    EXPECT_EQ(grid.firstRow(), 118 - 10);
    grid.scrollTo(-3);
    EXPECT_EQ(grid.firstRow(), 0);
}

class GaijiCodeHistory : public ::testing::Test {
protected:
    // Settings outlast a test, so entries from an earlier one would shift the expected order.
    void SetUp() override { DeleteRegistryTree(QString::fromLatin1(kProductSettingsKey) + QStringLiteral("\\SelectGaijiCodeDlg")); }
};

TEST_F(GaijiCodeHistory, AChosenCodeComesFirstOnce)
{
    RecordGaijiCodeHistory({3, 0xE000});
    RecordGaijiCodeHistory({1, 0xF041});
    // Recording a code again moves it to the front instead of listing it twice.
    RecordGaijiCodeHistory({3, 0xE000});
    EXPECT_EQ(ReadGaijiCodeHistory(), (std::vector<GaijiCodeHistoryEntry>{{3, 0xE000}, {1, 0xF041}}));
    QString stored;
    ASSERT_TRUE(ReadSettingString(QStringLiteral("SelectGaijiCodeDlg"), QStringLiteral("CodeListHistry1"), stored));
    // The names count from 0, so this is the second entry, with its code in lower-case hex.
    EXPECT_EQ(stored, QStringLiteral("1,f041"));
}

TEST_F(GaijiCodeHistory, TheEleventhCodeDropsTheOldest)
{
    // Records E000 to E00A; ten are kept, newest first, so E000 falls out and E001 is last.
    for (uint32_t n = 0; n < 11; ++n)
        RecordGaijiCodeHistory({3, 0xE000 + n});
    const auto entries = ReadGaijiCodeHistory();
    ASSERT_EQ(entries.size(), 10u);
    EXPECT_EQ(entries.front().code, 0xE00Au);
    EXPECT_EQ(entries.back().code, 0xE001u);
}

} // namespace
