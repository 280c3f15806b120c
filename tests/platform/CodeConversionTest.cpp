// Conversions between Shift-JIS, JIS and Unicode codes, by font kind.

#include "platform/CodeConversion.h"
#include "platform/Encodings.h"

#include <gtest/gtest.h>

namespace {

using namespace CodeKind;
using FontKind::Japanese;
using FontKind::Latin;
using FontKind::Symbol;

// One code, read as the given kind under the given font, with the result wanted from each of the
// three conversions. A 0 in a result column means the code has no form in that system.
struct ConversionCase {
    const char* what;
    uint32_t code;
    int kind;
    int font;
    uint32_t sjis;
    uint32_t jis;
    uint32_t unicode;
};

TEST(CodeConversion, ToEachCodeSystem)
{
    // The font settles what a lone byte means: 0xB1 becomes U+FF71 under Japanese, U+00B1 under
    // Latin and U+F0B1 under Symbol. Kind 0 gives the same results as Unicode, while Cid and the
    // undefined kind 7 give 0 from all three functions.
    const ConversionCase cases[] = {
        {"hiragana a", 0x3042, Unicode, Japanese, 0x82A0, 0x2422, 0x3042},
        {"hiragana a, kind 0", 0x3042, 0, Japanese, 0x82A0, 0x2422, 0x3042},
        {"hiragana a in Shift-JIS", 0x82A0, ShiftJis, Japanese, 0x82A0, 0x2422, 0x3042},
        {"hiragana a in JIS", 0x2422, Jis, Japanese, 0x82A0, 0x2422, 0x3042},
        {"kanji one", 0x4E00, Unicode, Japanese, 0x88EA, 0x306C, 0x4E00},
        {"last JIS row", 0x7426, Jis, Japanese, 0xEAA4, 0x7426, 0x7199},
        {"ASCII", 0x41, ShiftJis, Japanese, 0x41, 0x41, 0x41},
        {"half-width katakana", 0xB1, ShiftJis, Japanese, 0xB1, 0xB1, 0xFF71},
        {"half-width katakana in Unicode", 0xFF71, Unicode, Japanese, 0xB1, 0xB1, 0xFF71},
        {"Latin byte", 0xB1, ShiftJis, Latin, 0xB1, 0xB1, 0xB1},
        {"Latin euro byte", 0x80, ShiftJis, Latin, 0x80, 0x80, 0x20AC},
        {"Latin euro", 0x20AC, Unicode, Latin, 0x80, 0x80, 0x20AC},
        {"Latin byte outside the table", 0x8E, ShiftJis, Latin, 0x8E, 0x8E, 0x8E},
        {"Latin kana goes through code page 932", 0x3042, Unicode, Latin, 0x82A0, 0x2422, 0x3042},
        {"symbol byte", 0xB1, ShiftJis, Symbol, 0xB1, 0xB1, 0xF0B1},
        {"symbol private use", 0xF041, Unicode, Symbol, 0x41, 0x41, 0xF041},
        {"symbol control byte", 0x1F, ShiftJis, Symbol, 0x1F, 0x1F, 0x1F},
        {"no Shift-JIS form", 0x00E9, Unicode, Japanese, 0, 0, 0x00E9},
        {"beyond the BMP", 0x20B9F, Unicode, Japanese, 0, 0, 0x20B9F},
        {"CID", 0x3042, Cid, Japanese, 0, 0, 0},
        {"unknown kind", 0x3042, 7, Japanese, 0, 0, 0},
    };
    for (const ConversionCase& c : cases) {
        EXPECT_EQ(ConvertCodeToSJIS(c.code, c.kind, c.font), c.sjis) << c.what;
        EXPECT_EQ(ConvertCodeToJIS(c.code, c.kind, c.font), c.jis) << c.what;
        EXPECT_EQ(ConvertCodeToUnicode(c.code, c.kind, c.font), c.unicode) << c.what;
    }
}

TEST(CodeConversion, IbmExtensionsMoveOntoTheirNecPositions)
{
    // An IBM extension shares its JIS code with the NEC position it moves to. For the first row
    // 0xFA40 becomes 0xEEEF; lead 0xEE gives rows 0x7B and 0x7C, and trail 0xEF, being 0x9F or
    // more, takes the second with cell 0xEF - 0x7E = 0x71, hence 0x7C71.
    const struct {
        uint32_t sjis;
        uint32_t jis;
    } cases[] = {
        {0xFA40, 0x7C71},                   // -> 0xEEEF, small roman numeral one
        {0xFA4A, ShiftJisToJis(0x8754)},    // roman numeral one, NEC special row
        {0xFA5C, ShiftJisToJis(0xED40)},    // first NEC-selected kanji
        {0xFB9C, ShiftJisToJis(0xEE80)},
        {0xFC4B, ShiftJisToJis(0xEEEC)},    // the last IBM extension
        {0xFC4C, 0},                        // not remapped, and no JIS row
        {0x81FF, 0},                        // no trail byte
        {0x4142, 0},                        // no lead byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShiftJisToJis(c.sjis), c.jis) << std::hex << c.sjis;
    // Several rows above compare two calls of the same function, which would also agree if both
    // returned 0. This shows that a real code came back.
    EXPECT_NE(ShiftJisToJis(0xFA4A), 0u);
}

TEST(CodeConversion, JisArithmeticRoundTripsEveryValidCode)
{
    int codes = 0;
    // Row and cell each run over the 94 values from 0x21 to 0x7E, so every pair is a well-formed
    // JIS code and must have a Shift-JIS form that leads back to it.
    for (uint32_t row = 0x21; row <= 0x7E; ++row) {
        for (uint32_t cell = 0x21; cell <= 0x7E; ++cell) {
            const uint32_t jis = row << 8 | cell;
            const uint32_t sjis = JisToShiftJis(jis);
            ASSERT_NE(sjis, 0u) << std::hex << jis;
            EXPECT_EQ(ShiftJisToJis(sjis), jis) << std::hex << jis;
            ++codes;
        }
    }
    EXPECT_EQ(codes, 94 * 94);
    // The bad codes lie just outside the grid: row and cell too low, cell one too high, row one
    // too high. 0x12422 is hiragana a's 0x2422 with a bit above the low sixteen, so it would be
    // accepted if the high bits were dropped.
    for (const uint32_t bad : {0x2020u, 0x217Fu, 0x7F21u, 0x10000u + 0x2422u, 0u})
        EXPECT_EQ(JisToUnicode(bad), 0u) << std::hex << bad;
}

TEST(CodeConversion, WindowsTableHas25RowsBothWays)
{
    int rows = 0;
    for (uint32_t b = 0; b < 0x100; ++b) {
        const uint32_t u = Win1252ByteToUnicode(b);
        // A 0 marks a byte the table does not hold, so it has no way back to check.
        if (u == 0)
            continue;
        ++rows;
        EXPECT_EQ(UnicodeToWin1252Byte(u), b);
    }
    // Missing bytes are passed over silently in the loop, so this count is what fails when a row
    // is lost or added.
    EXPECT_EQ(rows, 25);
    EXPECT_EQ(Win1252ByteToUnicode(0x9E), 0u);
    EXPECT_EQ(Win1252ByteToUnicode(0x9F), 0x178u);
}

} // namespace
