// Name record strings read by their own platform and encoding, and judged
// well formed by that encoding's rules alone.

#include "formats/NameRecordChoice.h"
#include "formats/NameStringEncoding.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// One record with the two readings expected of it. The strict reading is an optional, so a
// malformed record stays distinct from one that decodes to an empty string; the lenient reading is
// plain text, since malformed bytes yield text there too.
struct NameDecodingCase {
    const char* label;
    uint16_t platform, encoding;
    QByteArray bytes;
    std::optional<QString> text; // nullopt: not well formed
    // Equals text in the well formed rows. In the others it holds what could be saved: the odd
    // third byte of 30 42 30 is dropped, a lone surrogate stays as it is, and bytes the encoding
    // cannot read become U+FFFD.
    QString lenient;
};

TEST(NameStringDecoding, EachRecordIsReadByItsPlatformAndEncoding)
{
    const QString cafe = QStringLiteral("Café Mac");
    const QString aiuA = QStringLiteral("あいうA");
    // In these rows one replacement character stands for each unreadable byte: FF FF gives two,
    // and a lead byte whose trail byte was cut off gives one.
    const QString fffd(QChar::ReplacementCharacter);
    // Rows whose bytes include 0x00 pass their length, since QByteArray would otherwise stop at
    // the first zero. The Windows code pages come in two layouts: 82 A0 00 41 is read as the
    // 16-bit units 82A0 and 0041, giving あA, while the seven bytes 82 A0 82 A2 82 A4 41 cannot be
    // such units and are read as a byte string, あいうA.
    const NameDecodingCase cases[] = {
        {"Windows Unicode", 3, 1, QByteArray("\x30\x42\x00\x41", 4), QStringLiteral("あA"), QStringLiteral("あA")},
        {"Windows full repertoire, a surrogate pair", 3, 10, QByteArray("\xD8\x42\xDF\xB7", 4), QStringLiteral("𠮷"),
         QStringLiteral("𠮷")},
        {"Windows Unicode of odd length", 3, 1, QByteArray("\x30\x42\x30", 3), std::nullopt, QStringLiteral("あ")},
        {"Windows Unicode, lone high surrogate", 3, 1, QByteArray("\xD8\x42\x00\x41", 4), std::nullopt,
         QString(QChar(0xD842)) + u'A'},
        {"Windows Shift-JIS", 3, 2, QByteArray("\x82\xA0\x82\xA2\x82\xA4\x41"), aiuA, aiuA},
        {"Windows Shift-JIS in 16-bit units", 3, 2, QByteArray("\x82\xA0\x00\x41", 4), QStringLiteral("あA"),
         QStringLiteral("あA")},
        {"Windows Shift-JIS that code page 932 cannot read", 3, 2, QByteArray("\xFF\xFF"), std::nullopt, fffd + fffd},
        {"Windows Shift-JIS cut short", 3, 2, QByteArray("\x41\x82"), std::nullopt, QStringLiteral("A") + fffd},
        {"Windows Big5 in 16-bit units", 3, 4, QByteArray("\x00\x41\xA4\x40", 4), QStringLiteral("A一"),
         QStringLiteral("A一")},
        {"Windows Big5", 3, 4, QByteArray("\xB2\xD3\xA9\xFA\xC5\xE9"), QStringLiteral("細明體"), QStringLiteral("細明體")},
        {"Windows Big5 that Big5 cannot read", 3, 4, QByteArray("Ming\xFF"), std::nullopt, QStringLiteral("Ming") + fffd},
        {"Windows Big5, plain ASCII", 3, 4, QByteArray("Song"), QStringLiteral("Song"), QStringLiteral("Song")},
        {"Windows PRC", 3, 3, QByteArray("\xCB\xCE\xCC\xE5"), QStringLiteral("宋体"), QStringLiteral("宋体")},
        {"Windows PRC cut short", 3, 3, QByteArray("\xCB\xCE\xCC"), std::nullopt, QStringLiteral("宋") + fffd},
        {"Windows Wansung", 3, 5, QByteArray("\xB1\xBC\xB8\xB2"), QStringLiteral("굴림"), QStringLiteral("굴림")},
        {"Windows Johab", 3, 6, QByteArray("\x8A\x89\x9F\xB1"), QStringLiteral("굴림"), QStringLiteral("굴림")},
        {"Macintosh Roman", 1, 0, QByteArray("Caf\x8E Mac"), cafe, cafe},
        {"Macintosh Roman, Japanese language", 1, 0, QByteArray("\x83\x4C"), QStringLiteral("ÉL"), QStringLiteral("ÉL")},
        {"Macintosh Japanese", 1, 1, QByteArray("\x83\x4C\x83\x75"), QStringLiteral("キブ"), QStringLiteral("キブ")},
        {"Macintosh Japanese cut short", 1, 1, QByteArray("\x83\x4C\x83"), std::nullopt, QStringLiteral("キ") + fffd},
        // Bytes only the Macintosh gives characters, alone or as a trail byte.
        {"Macintosh Japanese copyright and trade mark", 1, 1, QByteArray("\xFD 2026 \x8F\xA4\x95\x57\xFE"),
         QStringLiteral("© 2026 商標™"), QStringLiteral("© 2026 商標™")},
        {"Macintosh Japanese backslash, no-break space, ellipsis", 1, 1, QByteArray("\x80\xA0\xFF\x82\xA0"),
         QStringLiteral("\\\u00A0…あ"), QStringLiteral("\\\u00A0…あ")},
        {"Macintosh Roman, first upper byte", 1, 0, QByteArray("\x80rger \xFF"), QStringLiteral("Ärger ˇ"),
         QStringLiteral("Ärger ˇ")},
        {"Macintosh Korean, read as ASCII", 1, 3, QByteArray("Kivrel\xB0\xA1"), std::nullopt,
         QStringLiteral("Kivrel") + fffd + fffd},
        {"Unicode platform", 0, 3, QByteArray("\x00\xE9", 2), QStringLiteral("é"), QStringLiteral("é")},
        {"ISO 10646", 2, 1, QByteArray("\x00\xE9", 2), QStringLiteral("é"), QStringLiteral("é")},
        {"ISO 8859-1", 2, 2, QByteArray("\xE9"), QStringLiteral("é"), QStringLiteral("é")},
    };
    for (const NameDecodingCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Compared as optionals, so a nullopt row passes on nullopt alone; partial text from the
        // strict decoder would fail it.
        EXPECT_EQ(DecodeNameString(c.platform, c.encoding, c.bytes), c.text);
        EXPECT_EQ(DecodeNameStringLeniently(c.platform, c.encoding, c.bytes), c.lenient);
    }
}

// Shows that writer and reader agree with each other. Which bytes carry the text is fixed by the
// tests that spell the bytes out.
TEST(NameStringDecoding, WhatIsWrittenReadsBackAsTheSameText)
{
    // The rows take characters with special needs: 𠮷 lies outside the BMP and takes a surrogate
    // pair in 16-bit units, half-width ｶﾅ are single bytes in Shift-JIS, and ©, ™, the no-break
    // space and … have bytes in Macintosh Japanese that the decoding table lists.
    const struct {
        uint16_t platform, encoding;
        QString text;
    } cases[] = {
        {3, 1, QStringLiteral("キブレル試験 𠮷")},
        {1, 0, QStringLiteral("Café ™ – Œuvre")},
        {1, 1, QStringLiteral("キブレル試験ｶﾅ")},
        {1, 1, QStringLiteral("© 2026 キブレル™\u00A0…")},
        {1, 0, QStringLiteral("Ärger ˇ")},
        {0, 4, QStringLiteral("Kivrel 𠮷")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const std::optional<QByteArray> bytes = EncodeNameString(c.platform, c.encoding, c.text);
        // Stops the test before the dereference below; the rows after a failing one are then not
        // run.
        ASSERT_TRUE(bytes);
        EXPECT_EQ(DecodeNameString(c.platform, c.encoding, *bytes), c.text);
    }
}

} // namespace

namespace {

// What a save writes in Macintosh scripts takes the bytes other programs
// read those characters from.
TEST(NameStringEncoding, MacintoshCharactersTakeTheirOwnBytes)
{
    // The decoding table reads the same two characters from FD and FE. In the literal the space
    // ends the hex escape; a hex digit in its place would be taken into the number.
    EXPECT_EQ(EncodeNameString(1, 1, QStringLiteral("© 2026 ™")), QByteArray("\xFD 2026 \xFE"));
    EXPECT_EQ(EncodeNameString(1, 0, QStringLiteral("Ärger")), QByteArray("\x80rger"));
    // Nothing is written in the Chinese and Korean code pages.
    EXPECT_EQ(EncodeNameString(3, 3, QStringLiteral("宋体")), std::nullopt);
}

} // namespace

namespace {

// A record whose reading holds a control character is no text: no name is
// read from it. A tab is text, and line breaks are in the prose records.
TEST(NameRecordText, AControlCharacterMakesARecordUnreadable)
{
    // nameID belongs to the case because the verdict on a line break depends on it: a line feed
    // after a letter is refused as name 4 and kept as name 7. A bell is refused even in name 13,
    // where line breaks pass.
    const struct {
        const char* label;
        uint16_t platform, encoding, nameID;
        QByteArray bytes;
        std::optional<QString> text;
    } cases[] = {
        {"Big5 0x80 (U+0080)", 3, 4, 4, QByteArray("Ming\x80 Regular"), std::nullopt},
        {"Big5 in 16-bit units, 0x80", 3, 4, 1, QByteArray("\x00\x4D\x00\x80", 4), std::nullopt},
        {"Windows Unicode BEL", 3, 1, 8, QByteArray("\x00\x4D\x00\x07", 4), std::nullopt},
        {"Windows Unicode NUL at the end", 3, 1, 1, QByteArray("\x00\x4D\x00\x00", 4), std::nullopt},
        {"Windows Unicode C1 U+009F", 3, 1, 6, QByteArray("\x00\x4D\x00\x9F", 4), std::nullopt},
        {"Windows Unicode DELETE", 3, 1, 2, QByteArray("\x00\x4D\x00\x7F", 4), std::nullopt},
        {"ISO 8859-1 0x85 (NEL)", 2, 2, 9, QByteArray("Designer\x85"), std::nullopt},
        {"Macintosh Roman escape", 1, 0, 1, QByteArray("Ming\x1B"), std::nullopt},
        {"Shift-JIS line break in a family", 3, 2, 1, QByteArray("\x82\xA0\n\x82\xA2"), std::nullopt},
        {"a line break in a full name", 3, 1, 4, QByteArray("\x00\x4D\x00\n", 4), std::nullopt},
        {"a tab in a full name", 3, 1, 4, QByteArray("\x00\x4D\x00\t", 4), QStringLiteral("M\t")},
        {"no-break space", 3, 1, 4, QByteArray("\x00\x4D\x00\xA0", 4), QStringLiteral("M\u00A0")},
        {"Big5 0xA140 beside ASCII", 3, 4, 4, QByteArray("Ming \xA4\x40"), QStringLiteral("Ming 一")},
        {"lines of a notice", 3, 1, 0, QByteArray("\x00\x41\x00\r\x00\n\x00\x42", 8), QStringLiteral("A\r\nB")},
        {"lines of a licence", 1, 0, 13, QByteArray("A\nB"), QStringLiteral("A\nB")},
        {"lines of a trademark", 3, 1, 7, QByteArray("\x00\x41\x00\n", 4),
         QStringLiteral("A\n")},
        {"a bell in a licence", 3, 1, 13, QByteArray("\x00\x41\x00\x07", 4), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        sfnt_NameRecord record;
        record.platformID = c.platform;
        record.encodingID = c.encoding;
        record.nameID = c.nameID;
        record.string = c.bytes;
        EXPECT_EQ(ReadNameRecordText(record), c.text);
        // The predicate has to agree with the reader in each row, or a caller could accept a
        // record and then get no text from it.
        EXPECT_EQ(IsDecodableNameRecord(record), c.text.has_value());
    }
    // Names 10 and 19 let line breaks through as well, like 0, 7 and 13 in the table above.
    for (uint16_t prose : {10, 19}) {
        sfnt_NameRecord record;
        record.platformID = 3;
        record.encodingID = 1;
        record.nameID = prose;
        record.string = QByteArray("\x00\x41\x00\n", 4);
        EXPECT_EQ(ReadNameRecordText(record), QStringLiteral("A\n")) << prose;
    }
}

} // namespace
