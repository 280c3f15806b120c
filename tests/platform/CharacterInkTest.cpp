// Whether a face draws a character: a glyph mapped but empty counts as
// missing where the character has ink. Baekmuk Headline maps its hanja to
// empty glyphs but draws its kana; FreeType's view and Qt's agree.

#include "platform/CharacterInk.h"

#include "platform/FreeTypeFace.h"

#include <QFont>
#include <QRawFont>

#include <gtest/gtest.h>

namespace {

const QString kHeadline = QStringLiteral("/usr/share/fonts/truetype/baekmuk/hline.ttf");

TEST(CharacterInk, OnlyCharactersDrawnWithoutInkAreFreeOfIt)
{
    const struct {
        char32_t character;
        bool ink;
    } cases[] = {
        {U'A', true},     {U'あ', true},    {U'永', true},     {0x0301, true},  {0x20000, true},
        {U' ', false},    {0x3000, false},  {0x00A0, false},   {0x0009, false}, {0x200D, false},
        {0xFE00, false},  {0xE0100, false}, {0x3164, false},   {0x2028, false}, {0xE000, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CharacterHasInk(c.character), c.ink) << std::hex << uint32_t(c.character);
}

TEST(CharacterInk, AGlyphMappedButEmptyDoesNotDrawItsCharacter)
{
    FreeTypeFace face;
    ASSERT_TRUE(face.open(kHeadline, 0));
    QRawFont raw(kHeadline, 24);
    ASSERT_TRUE(raw.isValid());
    const struct {
        const char* what;
        char32_t character;
        bool drawn;
    } cases[] = {
        {"a hanja mapped to an empty glyph", U'永', false},
        {"a kanji not mapped", U'込', false},
        {"kana with ink", U'あ', true},
        {"a letter", U'A', true},
        {"a space: empty as it should be", U' ', true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(FT_Get_Char_Index(face.face(), FT_ULong(c.character)) != 0, c.character != U'込');
        EXPECT_EQ(FaceDrawsCharacter(face.face(), c.character), c.drawn);
        EXPECT_EQ(FaceDrawsCharacter(raw, c.character), c.drawn);
    }
}

} // namespace
