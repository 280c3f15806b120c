// Characters the Unicode data of an older building machine does not know yet,
// and the private use planes, count as written: a UTF-8 text holding one of
// them after a kana or a kanji stays UTF-8, though its bytes read as whole
// code page 932 too (よ and a Garay letter as three kanji and the like). A
// letter of a historic script added lately (Todhri, Sidetic) is no such
// character: nobody writes it.

#include "platform/AssignedCodes.h"
#include "platform/UserText.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

struct NewerCharacter {
    const char* label;
    char32_t code;
};

// Added by Unicode 15.1 to 17.0 outside the emoji blocks, with the private
// use code points of planes 15 and 16 at both ends.
const NewerCharacter kNewerCharacters[] = {
    {"Latin capital R with flourish (16.0)", 0xA7CB},
    {"Latin small letter s with diagonal stroke (16.0)", 0xA7DC},
    {"Latin capital letter (17.0)", 0xA7CE},
    {"a modifier letter (17.0)", 0xA7F1},
    {"a control picture (16.0)", 0x2427},
    {"the last new control picture", 0x2429},
    {"an ideographic description character (15.1)", 0x2FFC},
    {"a CJK stroke (15.1)", 0x31EF},
    {"the first Kirat Rai letter (16.0)", 0x16D40},
    {"an Ol Onal letter (16.0)", 0x1E5D0},
    {"the first Garay letter", 0x10D40},
    {"the last Garay letter", 0x10D8F},
    {"the first legacy computing symbol of the supplement", 0x1CC00},
    {"a legacy computing symbol of 17.0", 0x1CCFA},
    {"the last block of legacy computing symbols, reserved yet", 0x1CEBF},
    {"a symbol of the miscellaneous symbols supplement (17.0)", 0x1CEE0},
    {"an ideograph of extension I (15.1)", 0x2EBF0},
    {"an ideograph of extension J (17.0)", 0x323B0},
    {"the first private use code point of plane 15", 0xF0000},
    {"a private use code point of plane 15", 0xF8A21},
    {"the last private use code point of plane 15", 0xFFFFD},
    {"the first private use code point of plane 16", 0x100000},
    {"a private use code point of plane 16", 0x10A2B0},
    {"a private use code point of plane 16, later", 0x108F41},
    {"the last private use code point of plane 16", 0x10FFFD},
};

// Every kana and a few kanji: what the character follows.
QString KanaAndAFewKanji()
{
    QString before;
    for (char16_t c = u'ぁ'; c <= u'ん'; ++c)
        before += QChar(c);
    for (char16_t c = u'ァ'; c <= u'ヶ'; ++c)
        before += QChar(c);
    return before + QStringLiteral("東京字永漢井日本語堯皚縺");
}

} // namespace

// Each character after each kana and kanji, alone and before ASCII: the
// bytes of many of these texts read as whole code page 932 too, which must
// not win.
TEST(UserTextNewerCharacters, StayUtf8AfterKanaAndKanjiAloneAndBeforeAscii)
{
    const QString after[] = {QString(), QStringLiteral("A"), QStringLiteral("OK"), QStringLiteral("1"),
                             QStringLiteral("`"), QStringLiteral("\";"), QStringLiteral(")"), QStringLiteral("\t0\r\n")};
    for (const NewerCharacter& c : kNewerCharacters) {
        SCOPED_TRACE(c.label);
        const QString character = QString::fromUcs4(&c.code, 1);
        for (const QChar japanese : KanaAndAFewKanji())
            for (const QString& ascii : after) {
                const QString text = japanese + character + ascii;
                const DecodedUserText decoded = DecodeUserTextNotingBadBytes(text.toUtf8());
                ASSERT_EQ(decoded.text, text);
                EXPECT_TRUE(decoded.badBytesAt.empty());
            }
    }
}

// The table counts what the newest Unicode data assigns and the emoji and
// symbol blocks whole; gaps, surrogates aside, and noncharacters stay out,
// so a code page 932 text whose UTF-8 reading holds one still reads as written.
TEST(UserTextNewerCharacters, TheTableHoldsTheNewestAssignmentsAndNoGaps)
{
    for (const NewerCharacter& c : kNewerCharacters) {
        SCOPED_TRACE(c.label);
        EXPECT_TRUE(IsCodeInUse(c.code));
    }
    const NewerCharacter notInUse[] = {
        {"a gap in Greek", 0x0378},
        {"a gap in Gujarati", 0x0AD4},
        {"a gap before Todhri", 0x105BF},
        {"a gap after Todhri", 0x105F4},
        {"a gap inside Garay", 0x10D66},
        {"beyond the last assigned ideograph of plane 3", 0x3347A},
        {"a noncharacter of the basic plane", 0xFDD0},
        {"U+FFFE", 0xFFFE},
        {"the noncharacter ending plane 15", 0xFFFFF},
        {"the noncharacter ending plane 16", 0x10FFFF},
        {"plane 14 beyond the tags and selectors", 0xE1000},
        {"past the last code point", 0x110000},
    };
    for (const NewerCharacter& c : notInUse) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(IsCodeInUse(c.code));
    }
}
