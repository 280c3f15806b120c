// The text forms of a table cell on the clipboard, byte by byte.

#include "chartable/CellClipboardText.h"
#include "platform/CodeConversion.h"

#include <gtest/gtest.h>

namespace {

// Every brace outside an escape opens or closes a group, and they balance.
bool BracesBalance(const QByteArray& rtf)
{
    // Depth of open groups. A closing brace that would take it below zero fails at once, so "}{"
    // is rejected although its counts match.
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        // Steps over the character after a backslash, so an escaped brace is not counted. Of \'83
        // only the quote is skipped; the hex digits left cannot be braces.
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        if (rtf[i] == '{')
            ++depth;
        else if (rtf[i] == '}' && --depth < 0)
            return false;
    }
    return depth == 0;
}

const QString kName = QStringLiteral("テスト");
const QByteArray kNameRtf = "\\'83\\'65\\'83\\'58\\'83\\'67";

struct RichCase {
    const char* what;
    uint32_t code;
    int codeKind;
    uint32_t selector;
    // Only the part that differs between cases; the test adds the font table around it.
    QByteArray character;
};

TEST(CellRichText, EachCodeKindWritesTheCharacterInItsForm)
{
    // Characters beyond 16 bits become surrogate pairs: 0x20B9F gives D842 DF9F, written as 55362
    // and 57247. The selector E0100 gives DB40 DD00 in the same way.
    const RichCase cases[] = {
        {"Unicode", 0x3042, CodeKind::Unicode, 0, "\\u12354?"},
        {"Shift-JIS", 0x82A0, CodeKind::ShiftJis, 0, "\\'82\\'a0"},
        {"JIS", 0x2422, CodeKind::Jis, 0, "\\'82\\'a0"},
        {"one byte", 0x41, CodeKind::ShiftJis, 0, "\\'41"},
        {"selector", 0x845B, CodeKind::Unicode, 0xE0100, "\\u33883?\\u56128?\\u56576?"},
        {"beyond the BMP", 0x20B9F, CodeKind::Unicode, 0, "\\u55362?\\u57247?"},
    };
    for (const RichCase& c : cases) {
        const QByteArray rtf = CellRichText(kName, FontKind::Japanese, c.code, c.codeKind, c.selector);
        EXPECT_EQ(rtf, "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 " + kNameRtf + ";}}\\f0" + c.character + "}") << c.what;
    }
}

TEST(CellRichText, TheCharsetFollowsTheFontKind)
{
    EXPECT_TRUE(CellRichText(QStringLiteral("Sans"), FontKind::Latin, 'A', CodeKind::Unicode, 0).contains("\\fcharset0 Sans;"));
    EXPECT_TRUE(CellRichText(QStringLiteral("Sym"), FontKind::Symbol, 0xF041, CodeKind::Unicode, 0).contains("\\fcharset2 Sym;"));
    EXPECT_TRUE(CellRichText(QStringLiteral("Kana"), FontKind::Kana, 0x3042, CodeKind::Unicode, 0).contains("\\fcharset128 "));
}

TEST(CellRichText, NoShiftJisFormMeansNoRichText)
{
    // An empty array is the answer for a cell that has no rich text.
    EXPECT_TRUE(CellRichText(kName, FontKind::Japanese, 0x845B + 0x10000, CodeKind::Cid, 0).isEmpty());
    EXPECT_TRUE(CellRichText(kName, FontKind::Japanese, 0x0000, CodeKind::Unicode, 0).isEmpty());
}

TEST(RtfFontName, SpecialCharactersAndBackslashTrailBytesAreEscaped)
{
    // In Shift-JIS ソ is 83 5C and 表 is 95 5C. The second byte equals a backslash and, left raw,
    // would start an RTF control word.
    const QString name = QStringLiteral("a\\b{c}dソ表");
    const QByteArray escaped = RtfFontName(name);
    EXPECT_EQ(escaped, "a\\\\b\\{c\\}d\\'83\\'5c\\'95\\'5c");
    const QByteArray rtf = CellRichText(name, FontKind::Japanese, 0x3042, CodeKind::Unicode, 0);
    EXPECT_TRUE(BracesBalance(rtf)) << rtf.constData();
    // Half-width katakana is a single byte above 0x7F.
    EXPECT_EQ(RtfFontName(QStringLiteral("ｱ")), "\\'b1");
}

TEST(CellAnsiText, OneOrTwoBytesThenZero)
{
    // The lengths are given because the expected bytes contain zeros. Code 0 yields no bytes at
    // all, not a lone terminator.
    EXPECT_EQ(CellAnsiText(0x82A0), QByteArray("\x82\xA0\x00", 3));
    EXPECT_EQ(CellAnsiText(0x41), QByteArray("A\x00", 2));
    EXPECT_TRUE(CellAnsiText(0).isEmpty());
}

TEST(CellUnicodeText, UnitsLittleEndianWithSurrogatesThenZero)
{
    EXPECT_EQ(CellUnicodeText(0x3042, 0), QByteArray("\x42\x30\x00\x00", 4));
    EXPECT_EQ(CellUnicodeText(0x845B, 0xE0100), QByteArray("\x5B\x84\x40\xDB\x00\xDD\x00\x00", 8));
    EXPECT_EQ(CellUnicodeText(0x20B9F, 0), QByteArray("\x42\xD8\x9F\xDF\x00\x00", 6));
    // A selector without a character gives nothing either.
    EXPECT_TRUE(CellUnicodeText(0, 0xE0100).isEmpty());
}

} // namespace
