// The characters typed into the preview frames' property dialogs.

#include "sysfonts/PreviewCharParser.h"

#include <gtest/gtest.h>

namespace {

// Checks how typed text becomes GlyphPreviewChar values, which hold a character code, a variation
// selector and a glyph number, with 0 for what is absent. ParsePreviewChar accepts exactly one
// character or reference and otherwise answers nullopt; ParsePreviewChars reads a whole list. Text
// turns UTF-32 into a QString, where U+2000B takes two units that the parser has to join.
QString Text(const std::u32string& s)
{
    return QString::fromUcs4(s.data(), s.size());
}

TEST(PreviewCharParser, OneCharacter)
{
    struct Case {
        std::u32string text;
        std::optional<GlyphPreviewChar> parsed;
    };
    const Case cases[] = {
        {U"字\uFE00", GlyphPreviewChar{0x5B57, 0xFE00, 0}},
        {U"字字", std::nullopt},
        {U"##1234;", GlyphPreviewChar{0, 0, 1234}},
        {U"##12", std::nullopt},                         // no semicolon: four ordinary characters
        {U"##1234;A", std::nullopt},                     // nothing after a reference
        {U"\U0002000B\U000E0100", GlyphPreviewChar{0x2000B, 0xE0100, 0}},
        {U"\U0002000B\U000E0100\U000E0101", std::nullopt}, // two selectors
        {U"A\U0002000B", std::nullopt},                  // a second character, not a selector
        {U"\uFE00", GlyphPreviewChar{0xFE00, 0, 0}},     // a selector alone is the character
        {U"#", GlyphPreviewChar{'#', 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParsePreviewChar(Text(c.text)), c.parsed) << Text(c.text).toStdString();
}

TEST(PreviewCharParser, SeveralCharacters)
{
    using Chars = std::vector<GlyphPreviewChar>;
    struct Case {
        QString text;
        Chars parsed;
    };
    // A selector with no character before it is dropped from a list, though alone it parses as a
    // character above. "##x;" has no digits and falls back to four plain characters. Carriage
    // return and line feed stay two separate entries.
    const Case cases[] = {
        {QStringLiteral("A##5;B"), Chars{{'A', 0, 0}, {0, 0, 5}, {'B', 0, 0}}},
        {Text(U"字\U000E0100"), Chars{{0x5B57, 0xE0100, 0}}},
        {Text(U"\uFE00字"), Chars{{0x5B57, 0, 0}}},
        {QStringLiteral("ab\r\ncd"), Chars{{'a', 0, 0}, {'b', 0, 0}, {13, 0, 0}, {10, 0, 0}, {'c', 0, 0}, {'d', 0, 0}}},
        {Text(U"\U0002000B\U000E0101\u845B\uFE00"), Chars{{0x2000B, 0xE0101, 0}, {0x845B, 0xFE00, 0}}},
        {QStringLiteral("##x;"), Chars{{'#', 0, 0}, {'#', 0, 0}, {'x', 0, 0}, {';', 0, 0}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParsePreviewChars(c.text), c.parsed) << c.text.toStdString();
}

TEST(PreviewCharParser, ListTextReadsBackAsTheSameList)
{
    // The list mixes references, selectors, line ends and a surrogate pair, so each must survive
    // being written out and read again.
    const std::vector<GlyphPreviewChar> chars = {
        {'A', 0, 0}, {0, 0, 7652}, {0x845B, 0xE0101, 0}, {13, 0, 0}, {10, 0, 0}, {0x2000B, 0, 0}, {0x5B57, 0xFE00, 0}};
    EXPECT_EQ(ParsePreviewChars(PreviewCharsEditText(chars)), chars);
    EXPECT_EQ(PreviewCharEditText({0, 0, 1234}), QStringLiteral("##1234;"));
}

} // namespace
