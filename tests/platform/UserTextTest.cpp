// Every text file a user brings is read by one rule: a byte-order mark
// decides, else UTF-8 but for a few bad sequences is UTF-8, else code page
// 932; the lines whose bytes could not be decoded are known.

#include "platform/UserText.h"

#include "platform/Cp932.h"
#include "platform/UserTextRowReport.h"

#include <QStringEncoder>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

QByteArray UserTextEncoded(QStringConverter::Encoding encoding, const QString& text)
{
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

// Five valid multi-byte sequences in UTF-8: room for one bad run.
const QString kJapanese = QStringLiteral("0\tあ\t0\tい\t-50\r\n永東ｱ\r\n");

QString WithReplacements(const char16_t* text)
{
    return QString::fromUtf16(text);
}

struct UserTextCase {
    const char* label;
    QByteArray bytes;
    QString text;
    bool marked;
    std::vector<int> badLines;
};

} // namespace

TEST(UserText, TheMarkElseMostlyValidUtf8ElseCodePage932DecidesTheText)
{
    const QByteArray utf8 = kJapanese.toUtf8();
    const QByteArray cp932 = Cp932::encode(kJapanese).value();
    const QByteArray cp932Line = Cp932::encode(QStringLiteral("0,\"永\",0,\"亜\",-30\r\n")).value();
    const QByteArray chanceUtf8 = Cp932::encode(QStringLiteral("固定幅")).value();
    const UserTextCase cases[] = {
        {"utf-8 with mark", QByteArray("\xEF\xBB\xBF") + utf8, kJapanese, true, {}},
        {"utf-16le with mark", QByteArray("\xFF\xFE") + UserTextEncoded(QStringConverter::Utf16LE, kJapanese),
         kJapanese, true, {}},
        {"utf-16be with mark", QByteArray("\xFE\xFF") + UserTextEncoded(QStringConverter::Utf16BE, kJapanese),
         kJapanese, true, {}},
        // Zero bytes never cut the text; an unpaired surrogate is left to the reader, a last odd byte dropped.
        {"utf-16le units as they stand", QByteArray("\xFF\xFE" "a\0\0\0\x40\xD8" "b\0\x63", 11),
         QString::fromUtf16(u"a\0\xD840" "b", 4), true, {}},
        {"utf-8 without mark", utf8, kJapanese, false, {}},
        {"a character beyond the basic plane", QByteArray("\xF0\xA0\xAE\x9F"), WithReplacements(u"\U00020B9F"), false,
         {}},
        {"a replacement character the file holds", QByteArray("\xE3\x81\x82\xEF\xBF\xBD"), WithReplacements(u"あ\uFFFD"),
         false, {}},
        {"ascii", QByteArray("0,A,0,V,-80\r\n"), QStringLiteral("0,A,0,V,-80\r\n"), false, {}},
        {"code page 932", cp932, kJapanese, false, {}},
        // Single high bytes are never valid UTF-8.
        {"half-width katakana", QByteArray("\xB1\xB2\xB3 x"), QStringLiteral("ｱｲｳ x"), false, {}},
        // Its bytes form two valid UTF-8 sequences by chance, beside one bad byte.
        {"code page 932 that looks like utf-8 in places", chanceUtf8, QStringLiteral("固定幅"), false, {}},
        // A few bad sequences in UTF-8 read as U+FFFD, one for each sequence's longest valid beginning.
        {"utf-8 cut in its last sequence", utf8 + "\xE3\x81", kJapanese + QChar(0xFFFD), false, {3}},
        {"an overlong form", QStringLiteral("0\tあ\t0\tい\t-50\r\n").toUtf8() + "\xC0\xAF" + QStringLiteral("永東ｱ").toUtf8(),
         WithReplacements(u"0\tあ\t0\tい\t-50\r\n\uFFFD\uFFFD永東ｱ"), false, {2}},
        {"an encoded surrogate", utf8 + "\xED\xA0\x80", kJapanese + WithReplacements(u"\uFFFD\uFFFD\uFFFD"), false, {3}},
        {"half a mark", QByteArray("\xEF\xBB") + utf8, QChar(0xFFFD) + kJapanese, false, {1}},
        {"a code page 932 line after utf-8 ones", utf8 + utf8 + cp932Line,
         kJapanese + kJapanese + WithReplacements(u"0,\"\uFFFDi\",0,\"\uFFFD\uFFFD\",-30\r\n"), false, {5}},
        {"four valid sequences are enough for one bad run", QByteArray("\xE3\x81\x82\xE3\x81\x82\n\xE3\x81\x82\xE3\x81\x82\xFF"),
         WithReplacements(u"ああ\nああ\uFFFD"), false, {2}},
        // Too few valid sequences to tell: the whole file is code page 932, not a UTF-8 head and a broken tail.
        {"three valid sequences and a bad run", QByteArray("\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xFF"),
         Cp932::decodeLenient(QByteArray("\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xFF")), false, {1}},
        {"one utf-8 character and a stray byte", QStringLiteral("あ").toUtf8() + "\xB1", QStringLiteral("縺こ"), false, {}},
        {"bad byte after a utf-8 mark", QByteArray("\xEF\xBB\xBF" "a\n\xFF" "b"), WithReplacements(u"a\n\uFFFDb"), true, {2}},
        {"a mark alone", QByteArray("\xEF\xBB\xBF"), QString(), true, {}},
        {"nothing", QByteArray(), QString(), false, {}},
    };
    for (const UserTextCase& c : cases) {
        SCOPED_TRACE(c.label);
        const DecodedUserText decoded = DecodeUserTextNotingBadBytes(c.bytes);
        EXPECT_EQ(decoded.text, c.text);
        EXPECT_EQ(DecodeUserText(c.bytes), c.text);
        EXPECT_EQ(UserTextHasMark(c.bytes), c.marked);
        EXPECT_EQ(UserTextBadLines(decoded), c.badLines);
        for (const qsizetype at : decoded.badBytesAt)
            EXPECT_EQ(decoded.text.at(at), QChar(0xFFFD)) << at;
    }
}

// One message names the rows an import passed over: the first ones by
// line and cause, in the order of the lines however they were found, the
// rest counted, so that a list of thousands of bad rows still fits a
// message box.
TEST(UserTextRowReport, NamesTheFirstRowsByLineAndCountsTheRest)
{
    UserTextRowReport report;
    EXPECT_TRUE(report.IsEmpty());
    for (int line = UserTextRowReport::kListedRows + 3; line >= 1; --line)
        report.Add(line * 2, QStringLiteral("理由%1").arg(line));
    EXPECT_FALSE(report.IsEmpty());
    const QStringList lines = report.Text(QStringLiteral("見出し")).split(u'\n');
    ASSERT_EQ(lines.size(), 2 + UserTextRowReport::kListedRows + 1);
    EXPECT_EQ(lines[0], QStringLiteral("見出し"));
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[2], QStringLiteral("2行目：理由1"));
    EXPECT_EQ(lines[1 + UserTextRowReport::kListedRows], QStringLiteral("40行目：理由20"));
    EXPECT_EQ(lines.last(), QStringLiteral("ほか 3 行"));
}
