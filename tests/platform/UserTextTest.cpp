// Every text file a user brings is read by one rule: a byte-order mark
// decides, else valid UTF-8 is UTF-8 unless its reading holds a character
// nobody writes and code page 932 reads whole Japanese, else UTF-8 without
// Japanese but for one stray byte is UTF-8, else the reading, UTF-8 or code
// page 932, that looks more like Japanese text; the lines
// whose bytes could not be decoded are known, and CR LF, LF and a lone CR
// each end a line.

#include "platform/UserText.h"

#include "platform/Cp932.h"
#include "platform/Encodings.h"
#include "platform/UserTextRowReport.h"

#include <QStringEncoder>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

namespace {

QByteArray UserTextEncoded(QStringConverter::Encoding encoding, const QString& text)
{
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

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

TEST(UserText, TheMarkElseValidUtf8ElseTheMoreJapaneseReadingDecidesTheText)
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
        // Read as UTF-8 they would be Latin-1 letters and controls between undecodable bytes.
        {"code page 932 half-width katakana and a blank", QByteArray("\xC3\xA8\xC3\xDE\xA8 \xB1"),
         QStringLiteral("ﾃｨﾃﾞｨ ｱ"), false, {}},
        // A few bad sequences in UTF-8 read as U+FFFD, one for each sequence's longest valid beginning.
        {"utf-8 cut in its last sequence", utf8 + "\xE3\x81", kJapanese + QChar(0xFFFD), false, {3}},
        {"an overlong form", QStringLiteral("0\tあ\t0\tい\t-50\r\n").toUtf8() + "\xC0\xAF" + QStringLiteral("永東ｱ").toUtf8(),
         WithReplacements(u"0\tあ\t0\tい\t-50\r\n\uFFFD\uFFFD永東ｱ"), false, {2}},
        {"an encoded surrogate", utf8 + "\xED\xA0\x80", kJapanese + WithReplacements(u"\uFFFD\uFFFD\uFFFD"), false, {3}},
        {"half a mark", QByteArray("\xEF\xBB") + utf8, QChar(0xFFFD) + kJapanese, false, {1}},
        {"a code page 932 line after utf-8 ones", utf8 + utf8 + cp932Line,
         kJapanese + kJapanese + WithReplacements(u"0,\"\uFFFDi\",0,\"\uFFFD\uFFFD\",-30\r\n"), false, {5}},
        {"one bad byte among utf-8 kana", QByteArray("\xE3\x81\x82\xE3\x81\x82\n\xE3\x81\x82\xE3\x81\x82\xFF"),
         WithReplacements(u"ああ\nああ\uFFFD"), false, {2}},
        {"three utf-8 kana and a stray byte", QByteArray("\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xFF"),
         WithReplacements(u"あああ\uFFFD"), false, {1}},
        // Four bytes that read as a rare kanji and a kana in code page 932 as
        // well, every byte decoded: a kana in UTF-8 outweighs them.
        {"one utf-8 character and a stray byte", QStringLiteral("あ").toUtf8() + "\xB1", WithReplacements(u"あ\uFFFD"),
         false, {1}},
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

namespace {

QString CharactersFrom(char16_t first, char16_t last)
{
    QString text;
    for (char16_t c = first; c <= last; ++c)
        text += QChar(c);
    return text;
}

// The 94 characters of one JIS X 0208 row, by its Shift-JIS lead byte.
QString JisRow(uint8_t lead)
{
    QString text;
    for (uint32_t trail = 0x9F; trail <= 0xFC; ++trail)
        text += QChar(ShiftJisCharToUnicode(uint32_t(lead) << 8 | trail));
    return text;
}

// The UTF-8 bytes with the last byte of the character at `at` taken away,
// and the text that reads from them.
std::pair<QByteArray, QString> Utf8CutAt(const QString& text, qsizetype at)
{
    const QByteArray bytes = text.left(at + 1).toUtf8().chopped(1) + text.mid(at + 1).toUtf8();
    return {bytes, text.left(at) + QChar(QChar::ReplacementCharacter) + text.mid(at + 1)};
}

} // namespace

// Japanese lists written in code page 932 read as written, although their
// bytes hold valid UTF-8 sequences (in code page 932 つ…み are 82 C2 to
// 82 DD: each trail byte and the next lead byte are one); the same texts in
// UTF-8 with a cut sequence stay UTF-8, the cut read as U+FFFD on its line.
TEST(UserText, JapaneseListsReadAsWrittenInCodePage932AndInUtf8WithACut)
{
    const struct {
        const char* label;
        QString text;
    } texts[] = {
        {"the hiragana table", CharactersFrom(u'ぁ', u'ん')},
        {"the katakana table", CharactersFrom(u'ァ', u'ヶ')},
        {"the half-width katakana", CharactersFrom(u'｡', u'ﾟ')},
        {"the kana つ to み", QStringLiteral("つづてでとどなにぬねのはばぱひびぴふぶぷへべぺほぼぽまみ")},
        {"ぱぴぷぺぽばびぶべぼ", QStringLiteral("ぱぴぷぺぽばびぶべぼ")},
        {"the first row of JIS level-1 kanji", JisRow(0x88)},
        {"a row of JIS level-2 kanji", JisRow(0x98)},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.label);
        ASSERT_FALSE(t.text.contains(QChar(0)));
        const DecodedUserText cp932 = DecodeUserTextNotingBadBytes(Cp932::encode(t.text).value());
        EXPECT_EQ(cp932.text, t.text);
        EXPECT_TRUE(cp932.badBytesAt.empty());

        // Two lines, the second cut in its middle.
        const QString twoLines = t.text + QStringLiteral("\r\n") + t.text;
        const auto [cutBytes, cutText] = Utf8CutAt(twoLines, t.text.size() + 2 + t.text.size() / 2);
        const DecodedUserText utf8 = DecodeUserTextNotingBadBytes(cutBytes);
        EXPECT_EQ(utf8.text, cutText);
        EXPECT_EQ(UserTextBadLines(utf8), std::vector<int>{2});
    }

    // Two rows of a kerning list, or a macro whose only Japanese is two kanji
    // beside a cut sequence in a comment: still UTF-8, only the bad line named.
    const struct {
        const char* label;
        QByteArray bytes;
        QString text;
        std::vector<int> badLines;
    } files[] = {
        {"a kerning list", QByteArray("0\tあ\t0\tA\t-50\r\n0\tい\t0\tV\t-3\xFF" "0\r\n"),
         WithReplacements(u"0\tあ\t0\tA\t-50\r\n0\tい\t0\tV\t-3\uFFFD0\r\n"), {2}},
        {"a macro", QByteArray("// \xE6\xB3\nfunction Main() { var s = \"境界\"; }\n"),
         WithReplacements(u"// \uFFFD\nfunction Main() { var s = \"境界\"; }\n"), {1}},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.label);
        const DecodedUserText decoded = DecodeUserTextNotingBadBytes(f.bytes);
        EXPECT_EQ(decoded.text, f.text);
        EXPECT_EQ(UserTextBadLines(decoded), f.badLines);
    }
}

// Short lists are where the two readings come closest. Code page 932 pairs
// and triples that hold a rare (level-2) kanji form one common UTF-8 kanji
// beside a bad byte by chance, and read as written; short UTF-8 texts with
// one stray or cut byte stay UTF-8, the bad byte read as U+FFFD.
TEST(UserText, ShortCodePage932ListsReadAsWrittenBesideShortUtf8WithOneBadByte)
{
    const struct {
        const char* label;
        QString text;
    } cp932Lists[] = {
        // UTF-8 reads 槌 and a bad byte: a tie.
        {"a level-2 kanji and a level-1 kanji", QStringLiteral("讒言")},
        // UTF-8 reads 桜 and a bad byte, one ahead.
        {"two level-2 kanji", QStringLiteral("譯愴")},
        {"a level-2 kanji and a symbol", QStringLiteral("遖≪")},
        // UTF-8 reads a bad byte, then 蛎 or 最.
        {"a level-1 kanji and a level-2 kanji", QStringLiteral("定寰")},
        {"a level-1 kanji and a level-2 kanji, 最", QStringLiteral("呎怙")},
        {"an extension kanji and a level-1 kanji", QStringLiteral("鑅純")},
        // Trail bytes in the ASCII range: UTF-8 reads 行, w and a bad byte.
        {"three kanji", QStringLiteral("陦詣莇")},
        // UTF-8 reads C, 貔 and a private use character between bad bytes.
        {"four kanji", QStringLiteral("鼎雋誹惧")},
        // UTF-8 reads a bad byte, b, 墕 (beyond JIS) and 昼.
        {"four kanji, one of them an extension", QStringLiteral("炻蠅墓仂")},
        {"three kanji and a unit", QStringLiteral("髮厂芍㍍")},
        // UTF-8 reads ボ, a Latin letter and a bad byte.
        {"three kanji after a kanji that UTF-8 reads as a kana", QStringLiteral("繝愴丞")},
        // UTF-8 reads two bad bytes, ぜ and H.
        {"three kanji, UTF-8 reading a kana between bad bytes", QStringLiteral("涓縺廩")},
        // UTF-8 reads 倍, a Greek letter and a bad byte.
        {"three kanji, UTF-8 reading a Greek letter", QStringLiteral("蛟歳俣")},
        {"three kanji, UTF-8 reading a Cyrillic letter", QStringLiteral("讀糊呈")},
        // Half-width katakana beside kanji, where UTF-8 reads 黕 or ǔ.
        {"a half-width katakana between kanji", QStringLiteral("企ｻ扶")},
        {"kanji, a symbol and a half-width katakana", QStringLiteral("迹♀ﾇ倍")},
    };
    for (const auto& l : cp932Lists) {
        SCOPED_TRACE(l.label);
        const QByteArray bytes = Cp932::encode(l.text).value();
        const DecodedUserText decoded = DecodeUserTextNotingBadBytes(bytes);
        EXPECT_EQ(decoded.text, l.text);
        EXPECT_TRUE(decoded.badBytesAt.empty());
    }

    const struct {
        const char* label;
        QByteArray bytes;
        QString text;
    } utf8Texts[] = {
        // Code page 932 reads 魲 and ｒ without a bad byte, but a kana weighs
        // more than any kanji in UTF-8.
        {"a stray byte before a kana", QByteArray("\xEE") + QStringLiteral("を").toUtf8(), WithReplacements(u"\uFFFDを")},
        {"a stray byte before a voiced kana", QByteArray("\x93") + QStringLiteral("ぐ").toUtf8(), WithReplacements(u"\uFFFDぐ")},
        {"a stray byte before a katakana", QByteArray("\x91") + QStringLiteral("ヮ").toUtf8(), WithReplacements(u"\uFFFDヮ")},
        // Code page 932 reads 隧ｳ邏: half-width katakana between kanji.
        {"a word cut at its end", QStringLiteral("詳細").toUtf8().chopped(1), WithReplacements(u"詳\uFFFD")},
        {"a stray byte before a full-width letter", QByteArray("\x90") + QStringLiteral("Ｘ").toUtf8(),
         WithReplacements(u"\uFFFDＸ")},
        {"a symbol and a kanji, then a stray byte", QStringLiteral("°槇").toUtf8() + "\x89", WithReplacements(u"°槇\uFFFD")},
        // Code page 932 reads a private use character, then 椈.
        {"a stray byte before a kanji", QByteArray("\xF1") + QStringLiteral("鞘").toUtf8(), WithReplacements(u"\uFFFD鞘")},
        {"a stray byte before another kanji", QByteArray("\xF2") + QStringLiteral("偃").toUtf8(), WithReplacements(u"\uFFFD偃")},
        {"a stray byte before a unit", QByteArray("\xF7") + QStringLiteral("㏄").toUtf8(), WithReplacements(u"\uFFFD㏄")},
        // A Greek letter of JIS, and a kanji cut.
        {"a greek letter and a cut kanji", QStringLiteral("Θ").toUtf8() + "\xE6\xA9", WithReplacements(u"Θ\uFFFD")},
        {"another greek letter and a cut kanji", QStringLiteral("Β").toUtf8() + "\xE9\xB6", WithReplacements(u"Β\uFFFD")},
        {"a greek letter, a cut kanji and a kanji", QStringLiteral("Δ").toUtf8() + "\xE8\x97" + QStringLiteral("華").toUtf8(),
         WithReplacements(u"Δ\uFFFD華")},
        // Code page 932 reads 螟牙碁㍼, all but the first common.
        {"a word cut in its middle", QStringLiteral("変化量").toUtf8().remove(5, 1), WithReplacements(u"変\uFFFD量")},
        // A macro whose only Japanese is two level-2 kanji, after a comment
        // that is one cut character: code page 932 reads 遘芽盗, two of them common.
        {"rare kanji after a cut comment", QByteArray("// \xE4\xBB\nvar s = \"") + QStringLiteral("秉蓐").toUtf8() + "\";\n",
         WithReplacements(u"// \uFFFD\nvar s = \"秉蓐\";\n")},
        {"rare kanji after a cut kana", QByteArray("// \xE3\x81\nvar s = \"") + QStringLiteral("闍嗄").toUtf8() + "\";\n",
         WithReplacements(u"// \uFFFD\nvar s = \"闍嗄\";\n")},
    };
    for (const auto& t : utf8Texts) {
        SCOPED_TRACE(t.label);
        EXPECT_EQ(DecodeUserText(t.bytes), t.text);
    }
}

// CR LF, LF and a lone CR each end a line, the lines of files and the bad
// lines alike; a line end at the very end starts no further line.
TEST(UserText, CrLfLfAndALoneCrEachEndALine)
{
    const struct {
        const char* text;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\rb\r", {"a", "b"}},
        {"a\n\nb\r\rc", {"a", "", "b", "", "c"}},
        {"\r\r\n\n", {"", "", ""}},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(SplitUserTextLines(text), c.lines) << c.text;
        const std::vector<UserTextLine> lines = UserTextLines(text);
        ASSERT_EQ(lines.size(), size_t(c.lines.size())) << c.text;
        for (size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(text.mid(lines[i].start, lines[i].length), c.lines[qsizetype(i)]) << c.text;
    }
    const DecodedUserText decoded = DecodeUserTextNotingBadBytes(QByteArray("\xEF\xBB\xBF" "a\rb\xFF\rc\r\n\xFF" "d\r"));
    EXPECT_EQ(UserTextBadLines(decoded), (std::vector<int>{2, 4}));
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

namespace {

struct UserTextSample {
    const char* label;
    QString text;
};

} // namespace

// Valid UTF-8 is UTF-8 wherever its reading is made of characters people
// write: symbols an input method gives (a wave dash, a minus, dashes), signs,
// check marks, emoji, Chinese, Korean, accented letters alone or in words,
// in a line, beside ASCII, at the end of a template literal or in a kerning
// row. Some of these read as whole code page 932 too (✓Done as 笨泥one,
// ©2024 as ﾂｩ2024). So do a few short code page 932 texts, which are given
// up: their UTF-8 reading is as ordinary (ﾃｽ is ý, 譟施 is 柎{).
TEST(UserText, Utf8ComesFirstWhereverItsReadingIsWhatPeopleWrite)
{
    const QString accentedList = QStringLiteral("0\té\t0\tA\t-50\r\n0\tü\t0\tV\t-40\r\n0\tø\t0\tW\t-30\r\n"
                                                "0\tA\t0\té\t-20\r\n0\tü\t0\tø\t-10\r\n0\té\t0\tT\t-5\r\n");
    const UserTextSample texts[] = {
        {"a check mark before a word", QStringLiteral("✓Done")},
        {"a heavy check mark, a cross, a star", QStringLiteral("✔ok ✗no ❌ ⭐")},
        {"the copyright sign before digits", QStringLiteral("©2024")},
        {"the copyright sign in a line", QStringLiteral("Copyright © Kivrel")},
        {"an em dash between letters", QStringLiteral("A—B")},
        {"an en dash, the trade mark, euro and a bullet", QStringLiteral("1–2 ™ €5 •x ®")},
        {"a wave dash before a word", QStringLiteral("〜Done")},
        {"a wave dash, a minus and an em dash as typed on Linux", QStringLiteral("A〜Z A−B A—Z")},
        {"a pound sign", QStringLiteral("£100")},
        {"Chinese before a word", QStringLiteral("这Error")},
        {"Korean before a word", QStringLiteral("한Error")},
        {"an emoji before a word", QStringLiteral("👍Good")},
        {"an emoji in a Japanese line", QStringLiteral("完了しました🎉")},
        {"a lone accented letter", QStringLiteral("é")},
        {"a kerning row of é against a full stop", QStringLiteral("0\té\t0\t.\t-50\r\n")},
        {"a symbol at the end of a template literal", QStringLiteral("Application.Log(`保存 ${n}✓`);\n")},
        {"a dash at the end of a template literal", QStringLiteral("var t = `glyph —`;\n")},
        {"café", QStringLiteral("café")},
        {"naïve", QStringLiteral("naïve")},
        {"Dvořák", QStringLiteral("Dvořák")},
        {"a Greek word with accents", QStringLiteral("άέήί")},
        {"Vietnamese", QStringLiteral("Tiếng Việt")},
        {"a phonetic letter in a word", QStringLiteral("ʃip")},
        {"a list of accented letters", accentedList},
        // An ideograph people write glued to a letter: code page 932 reads 莠、.
        {"a written ideograph before a letter", QStringLiteral("亁A")},
        {"extension A kanji in a list", QStringLiteral("0\t㵒\t0\tA\t-50\r\n")},
        {"two extension A kanji", QStringLiteral("㐂㐂")},
        // The UTF-8 readings of code page 932 texts given up.
        {"ý, the bytes of ﾃｽ", QStringLiteral("ý")},
        {"柎{, the bytes of 譟施", QStringLiteral("柎{")},
        {"㵁[, the bytes of 羞ー", QStringLiteral("㵁[")},
        {"㐚őA, the bytes of 辮塲羨", QStringLiteral("㐚őA")},
    };
    for (const UserTextSample& t : texts) {
        SCOPED_TRACE(t.label);
        const DecodedUserText decoded = DecodeUserTextNotingBadBytes(t.text.toUtf8());
        EXPECT_EQ(decoded.text, t.text);
        EXPECT_TRUE(decoded.badBytesAt.empty());
    }
}

// Code page 932 text whose bytes are valid UTF-8 reads as written where its
// UTF-8 reading holds a character nobody writes in text and its code page
// 932 reading is whole Japanese; the same texts in UTF-8 are JIS characters,
// and UTF-8. Where the code page 932 reading is not whole Japanese (a bad
// byte, a half-width katakana, an IBM extension), UTF-8 stays, whatever it holds.
TEST(UserText, CodePage932OverridesValidUtf8OnlyWhereUtf8HoldsWhatNobodyWrites)
{
    const UserTextSample cp932Texts[] = {
        // UTF-8 reads 㵒p, 㩁A: extension A glued to a letter.
        {"extension A glued to a letter after it", QStringLiteral("羞恥")},
        {"extension A glued to a letter, before 、", QStringLiteral("罠、")},
        // UTF-8 reads 斔g㵓@: the letter before.
        {"extension A glued to a letter before it", QStringLiteral("譁波羞邸")},
        // UTF-8 reads 醔n: a kanji outside the core set every locale needs, glued to a letter.
        {"a rare kanji glued to a letter", QStringLiteral("驢馬")},
        // UTF-8 reads ꎝB.
        {"a Yi syllable glued to a letter", QStringLiteral("齊截")},
        // UTF-8 reads 裎ɐp.
        {"a phonetic letter beside a kanji", QStringLiteral("陬舎壬")},
        // UTF-8 reads 歑, U+0093 and D.
        {"a control", QStringLiteral("豁堕泥")},
        // UTF-8 reads U+0AD4, unassigned, and H.
        {"an unassigned code point", QStringLiteral("爿禰")},
        // UTF-8 reads 燉ˑD, 閎˚C: a modifier letter beside a kanji.
        {"a modifier letter beside a kanji", QStringLiteral("辯架船")},
        {"another modifier letter beside a kanji", QStringLiteral("髢射咾")},
    };
    for (const UserTextSample& t : cp932Texts) {
        SCOPED_TRACE(t.label);
        const QByteArray bytes = Cp932::encode(t.text).value();
        ASSERT_TRUE(DecodeUserTextNotingBadBytes(QByteArray("\xEF\xBB\xBF") + bytes).badBytesAt.empty());
        const DecodedUserText decoded = DecodeUserTextNotingBadBytes(bytes);
        EXPECT_EQ(decoded.text, t.text);
        EXPECT_TRUE(decoded.badBytesAt.empty());
        EXPECT_EQ(DecodeUserText(t.text.toUtf8()), t.text);
    }

    const UserTextSample utf8Texts[] = {
        // Code page 932 reads a bad byte.
        {"extension A glued to letters", QStringLiteral("㑀b㑔Z")},
        // Code page 932 reads a half-width katakana: ﾂ, or 辮｡A.
        {"a control between letters", QStringLiteral("A\u0085B")},
        {"extension A glued to a letter", QStringLiteral("㐡A")},
        // Code page 932 reads 縺に植: a phonetic letter beside a kana is no sign.
        {"a phonetic letter beside a kana", QStringLiteral("あɐA")},
        // Code page 932 reads 莠、 and the control: ASCII reads the same both ways.
        {"an end-of-file control after a written ideograph", QStringLiteral("亁A\x1A")},
        // Code page 932 reads IBM extension kanji (蕫、 for the second): gaiji
        // lists hold such code points.
        {"private-use characters", QStringLiteral("\uE000\uE001\uE002")},
        {"a private-use character before a letter", QStringLiteral("\uE001A")},
        // Code page 932 reads 蜀戡, but 冝 is one of its own kanji.
        {"a code page 932 kanji outside the core set glued to a letter", QStringLiteral("冝A")},
    };
    for (const UserTextSample& t : utf8Texts) {
        SCOPED_TRACE(t.label);
        EXPECT_EQ(DecodeUserText(t.text.toUtf8()), t.text);
    }
}

// Bytes that are not valid UTF-8 are read both ways, the more Japanese
// reading taken: code page 932 half-width katakana words with particles, in
// brackets and beside ASCII read as written, and so do kanji whose UTF-8
// reading holds a sequence cut short of a block Japanese does not use; UTF-8
// with one stray byte stays UTF-8 where its code page 932 reading puts a
// half-width katakana inside a Latin word or a kana weighs in UTF-8.
TEST(UserText, BytesNotValidUtf8ReadAsTheMoreJapaneseReading)
{
    const UserTextSample cp932Texts[] = {
        // UTF-8 would read ýĂ and a bad byte, or ɰĂ.
        {"a half-width word before を", QStringLiteral("ﾃｽﾄを")},
        {"a half-width word before の", QStringLiteral("ﾉｰﾄの")},
        {"a half-width word before を, ﾉｰﾄ", QStringLiteral("ﾉｰﾄを")},
        {"a half-width word in brackets", QStringLiteral("「ﾃｽﾄ」")},
        // UTF-8 would read a bad byte, u, λ, Ё and v: brackets beside
        // half-width katakana are no mix of widths.
        {"a half-width word in brackets, UTF-8 reading JIS letters", QStringLiteral("「ﾎｻﾐ」")},
        {"a half-width word after ASCII letters", QStringLiteral("PCｿﾌﾄの")},
        // UTF-8 would read PCý and a bad byte: capitals make no Latin word.
        {"a half-width word after capitals", QStringLiteral("PCﾃｽﾄ")},
        // UTF-8 would read ǔt, a bad byte and a backslash: one letter of each
        // makes no Latin word.
        {"a half-width katakana before kanji", QStringLiteral("ﾇ杯臀")},
        {"a glyph table line", QStringLiteral("ﾉｰﾄを,1000\r\n")},
        // UTF-8 would read あ, a Yi syllable cut short, and a Latin letter.
        {"縺れ before 、", QStringLiteral("縺れ、")},
        {"縺れ before 。", QStringLiteral("縺れ。")},
        {"縺れ before ・", QStringLiteral("縺れ・")},
        {"縺れ before ？", QStringLiteral("縺れ？")},
        {"縺れ before ー", QStringLiteral("縺れー")},
        {"縺れる", QStringLiteral("縺れる")},
        // UTF-8 would read a bad byte, Č, ӟ and G.
        {"three kanji, UTF-8 reading letters of two scripts", QStringLiteral("淨胡檬")},
    };
    for (const UserTextSample& t : cp932Texts) {
        SCOPED_TRACE(t.label);
        const QByteArray bytes = Cp932::encode(t.text).value();
        ASSERT_FALSE(DecodeUserTextNotingBadBytes(QByteArray("\xEF\xBB\xBF") + bytes).badBytesAt.empty());
        const DecodedUserText decoded = DecodeUserTextNotingBadBytes(bytes);
        EXPECT_EQ(decoded.text, t.text);
        EXPECT_TRUE(decoded.badBytesAt.empty());
    }

    const struct {
        const char* label;
        QByteArray bytes;
        QString text;
    } utf8Texts[] = {
        // Code page 932 would read cafﾃｩ and a kanji: half-width katakana inside a Latin word.
        {"café and a stray byte", QStringLiteral("café").toUtf8() + "\x93", WithReplacements(u"café\uFFFD")},
        // The bytes of 縺こ in code page 932: a kana and a stray byte are taken
        // as the likelier text, as 縺 seldom stands before a kana other than れ.
        {"a kana and a stray byte", QByteArray("\xE3\x81\x82\xB1"), WithReplacements(u"あ\uFFFD")},
        {"a macro with a symbol and a stray byte in a Japanese comment",
         QStringLiteral("// 保存する\nvar t = `完了✓`;\n").toUtf8().insert(6, '\xFF'),
         WithReplacements(u"// 保\uFFFD存する\nvar t = `完了✓`;\n")},
    };
    for (const auto& t : utf8Texts) {
        SCOPED_TRACE(t.label);
        EXPECT_EQ(DecodeUserText(t.bytes), t.text);
    }
}

namespace {

// A small macro: a loop and a log line, with `mark` in a string and `logged`
// at the end of a template literal.
QString SmallMacro(const QString& mark, const QString& logged)
{
    return QStringLiteral("var doc = Application.ActiveDocument;\n"
                          "function Step1(width) {\n"
                          "    for (var i = 0; i < 10; i++) {\n"
                          "        Application.PeekAndPumpMessage();\n"
                          "        doc.Paste();\n"
                          "    }\n"
                          "    var mark = \"%1\";\n"
                          "    Application.Log(`saved ${i}%2`);\n"
                          "}\n")
        .arg(mark, logged);
}

// The macro in UTF-8 with `stray` put in before the first `before`.
QByteArray Utf8WithStrayByte(const QString& text, const QString& before, char stray)
{
    const qsizetype at = text.indexOf(before);
    return text.left(at).toUtf8() + stray + text.mid(at).toUtf8();
}

} // namespace

// A text without Japanese that is UTF-8 but for one stray byte standing
// between ASCII characters stays UTF-8 where the rest of it beyond ASCII is
// characters code page 932 lacks (a check mark, an accented letter, curly
// quotes, Chinese, Korean, an emoji); read as code page 932 they would be
// kanji and half-width katakana (✓ as 笨・). Code page 932 texts that come
// close read as written: a lone kanji whose trail byte is ASCII, beside no
// other Japanese or beside words whose bytes read as valid UTF-8 by chance
// (a character code page 932 has, a kanji glued to a letter, a rare script).
TEST(UserText, Utf8WithoutJapaneseAndOneStrayByteStaysUtf8)
{
    const struct {
        const char* label;
        QString text;
        QString before;
        char stray;
    } utf8Texts[] = {
        {"a check mark, a stray byte in a name", SmallMacro(QStringLiteral("ok"), QStringLiteral("✓")),
         QStringLiteral("Message"), '\x8A'},
        {"a check mark before a word, a stray byte before a blank", SmallMacro(QStringLiteral("✓Done"), QString()),
         QStringLiteral(" i < 10"), '\xB1'},
        {"an accented letter, a byte code page 932 cannot read", SmallMacro(QStringLiteral("ų"), QString()),
         QStringLiteral("Message"), '\x80'},
        // Code page 932 has “, but a word processor gives it.
        {"a curly quote", SmallMacro(QStringLiteral("“Done"), QString()), QStringLiteral("Paste"), '\x8A'},
        {"an em dash", SmallMacro(QString(), QStringLiteral("—")), QStringLiteral("Paste"), '\x91'},
        {"Chinese", SmallMacro(QString(), QStringLiteral("这")), QStringLiteral("Message"), '\xE0'},
        {"Korean before a word", SmallMacro(QStringLiteral("한Error"), QString()), QStringLiteral("width"), '\xFC'},
        {"an emoji", SmallMacro(QString(), QStringLiteral("👍")), QStringLiteral("doc.Paste"), '\xC3'},
        {"a copyright line", QStringLiteral("// Copyright © Kivrel\nvar n = 1;\n"), QStringLiteral("n = 1"), '\x82'},
        // Code page 932 would read ﾃｪ and a kanji glued to M, or ﾃｩ glued to
        // caf and a kanji: no text holds them so.
        {"ê, a stray byte inside a word", SmallMacro(QStringLiteral("ê"), QString()), QStringLiteral("essage"), '\x8A'},
        {"café, a stray byte before a name", SmallMacro(QStringLiteral("café"), QString()), QStringLiteral("i++"), '\x8A'},
    };
    for (const auto& t : utf8Texts) {
        SCOPED_TRACE(t.label);
        const QByteArray bytes = Utf8WithStrayByte(t.text, t.before, t.stray);
        const DecodedUserText decoded = DecodeUserTextNotingBadBytes(bytes);
        const qsizetype at = t.text.indexOf(t.before);
        EXPECT_EQ(decoded.text, t.text.left(at) + QChar(QChar::ReplacementCharacter) + t.text.mid(at));
        EXPECT_EQ(decoded.badBytesAt, std::vector<qsizetype>{at});
    }

    const UserTextSample cp932Texts[] = {
        // UTF-8 would read one bad byte and a backslash, and ASCII.
        {"a lone kanji", SmallMacro(QStringLiteral("表"), QString())},
        // UTF-8 would read ├r: a box drawing code page 932 has.
        {"a lone kanji and a word UTF-8 reads as a sign", SmallMacro(QStringLiteral("外"), QStringLiteral("笏徨"))},
        // UTF-8 would read 衕t, 怚k: a kanji glued to a letter.
        {"a lone kanji and a word UTF-8 reads as Chinese", SmallMacro(QStringLiteral("錙"), QStringLiteral("陦付"))},
        {"a lone kanji and another word UTF-8 reads as Chinese", SmallMacro(QStringLiteral("諤嗅"), QStringLiteral("朶"))},
        // UTF-8 would read 颉k: a Chinese ideograph code page 932 lacks,
        // glued to a letter.
        {"a lone kanji and a word UTF-8 reads as Chinese glued to a letter",
         SmallMacro(QStringLiteral("表"), QStringLiteral("鬚洩"))},
        // UTF-8 would read 5纱: a Chinese ideograph after a digit.
        {"a lone kanji and a digit before a kanji and a half-width katakana",
         SmallMacro(QStringLiteral("表"), QStringLiteral("5郤ｱ"))},
        // UTF-8 would read U+2065, among the punctuation but unassigned.
        {"a lone kanji and a kanji before a half-width katakana",
         SmallMacro(QStringLiteral("表"), QStringLiteral("竅･"))},
        // UTF-8 would read ϽA: a Greek symbol.
        {"a lone kanji and a half-width word UTF-8 reads as Greek", SmallMacro(QStringLiteral("覯"), QStringLiteral("ﾏｽA"))},
        // UTF-8 would read a bad byte, u, ý, ā and v: the bad byte stands
        // apart from the rest by one ASCII byte only, the trail byte of 「.
        {"a half-width word in brackets", SmallMacro(QStringLiteral("「ﾃｽﾄ」"), QString())},
        // UTF-8 would read ý between two bad bytes.
        {"two lone kanji and a half-width word", SmallMacro(QStringLiteral("表"), QStringLiteral("ﾃｽ 外"))},
        // UTF-8 would read ý and one bad byte before a backslash: a pair of
        // half-width katakana and a kanji are as likely as an accented
        // letter and a stray byte, and code page 932 reads every byte.
        {"a half-width pair and a lone kanji", SmallMacro(QStringLiteral("ﾃｽ"), QStringLiteral("表"))},
        // UTF-8 would read a bad byte, w, ý, ā and xDone.
        {"a half-width word in brackets before a word", SmallMacro(QStringLiteral("『ﾃｽﾄ』Done"), QString())},
    };
    for (const UserTextSample& t : cp932Texts) {
        SCOPED_TRACE(t.label);
        const DecodedUserText decoded = DecodeUserTextNotingBadBytes(Cp932::encode(t.text).value());
        EXPECT_EQ(decoded.text, t.text);
        EXPECT_TRUE(decoded.badBytesAt.empty());
    }
}

// Whether a character is one people write does not hang on the age of any
// table: an emoji newer than the toolkit's tables, or than the Unicode data
// the program was built from, or one not given out yet in the emoji blocks,
// and a gaiji of the private use area, each right after a kana or kanji,
// keep a UTF-8 text UTF-8. A code page 932 text whose only Japanese is a pair
// of half-width katakana and a kanji elsewhere reads as written, though its
// UTF-8 reading is an accented letter and one stray byte. Each text reads as
// written from its UTF-8 bytes, and from its code page 932 bytes where it has
// them.
TEST(UserText, NewEmojiGaijiAndWholeCodePage932ReadAsWritten)
{
    const UserTextSample texts[] = {
        // Unicode 15.0: code page 932 would read 繧芋洵三K and 縺交泝廣.
        {"a moose after a kana and before letters", QStringLiteral("よ\U0001FACEOK")},
        {"the wireless sign after a kana", QStringLiteral("が\U0001F6DCA")},
        // Unicode 16.0, and a code point of the emoji blocks not given out yet.
        {"a harp after a kana", QStringLiteral("よ\U0001FA89OK")},
        {"a fingerprint in a template literal", QStringLiteral("var t = `よ\U0001FAC6`;\n")},
        {"next year's emoji after a kana", QStringLiteral("よ\U0001FACDOK")},
        // Code page 932 would read 莠俸摩 and the like.
        {"a gaiji after a kanji", QStringLiteral("井\uE580")},
        {"a gaiji after a kanji, before a letter", QStringLiteral("井\uE580A")},
        {"a gaiji after a kana in a kerning row", QStringLiteral("0\tあ\uE580\t0\tA\t-50\r\n")},
        {"the last gaiji code after a kanji", QStringLiteral("字\uE757")},
        // UTF-8 would read ê and a bad byte, ȯ and a bad byte, Ž and a bad byte.
        {"a half-width pair and a kanji on the next line", QStringLiteral("ﾃｪ\r\n啅")},
        {"two kerning rows", QStringLiteral("0\t\"ﾈｯ\"\t0\t\"A\"\t-50\r\n0\t\"想\"\t0\t\"V\"\t-30\r\n")},
        {"a macro string and a comment", QStringLiteral("var a = \"ﾅｽ\"; // 宮\n")},
    };
    for (const UserTextSample& t : texts) {
        SCOPED_TRACE(t.label);
        EXPECT_EQ(DecodeUserText(t.text.toUtf8()), t.text);
        if (const std::optional<QByteArray> cp932 = Cp932::encode(t.text)) {
            const DecodedUserText decoded = DecodeUserTextNotingBadBytes(*cp932);
            EXPECT_EQ(decoded.text, t.text);
            EXPECT_TRUE(decoded.badBytesAt.empty());
        }
    }
}

// UTF-8 Latin words with one stray byte stay UTF-8: read as code page 932
// they would put half-width katakana and kanji inside Latin words
// (Chlﾈoﾃｩ, Poﾀkﾃｩmon, 妥從al), which nobody writes.
TEST(UserText, LatinWordsWithAStrayByteStayUtf8)
{
    const struct {
        const char* label;
        QString word;
        qsizetype at;
        char stray;
    } words[] = {
        {"Chloé, a stray byte inside", QStringLiteral("Chloé"), 3, '\xC8'},
        {"Pokémon, a stray byte inside", QStringLiteral("Pokémon"), 2, '\xC0'},
        {"Tōkyō, a stray byte at the end", QStringLiteral("Tōkyō"), 5, '\xC7'},
        {"Kövesi, a stray byte after the accented letter", QStringLiteral("Kövesi"), 2, '\x99'},
        {"Ünal, a stray byte before it", QStringLiteral("Ünal"), 0, '\x91'},
        {"Čapek, a stray byte before it", QStringLiteral("Čapek"), 0, '\x8C'},
        {"Çelik, a stray byte inside", QStringLiteral("Çelik"), 2, '\xE6'},
        // Half-width katakana after a Latin letter (Beyoncﾃｩﾀ), before one
        // (Po〔ﾃｩmon), and both (ﾃ�ｹrﾃｸ).
        {"Beyoncé, a stray byte at the end", QStringLiteral("Beyoncé"), 7, '\xC0'},
        {"Pokémon, a stray byte before the k", QStringLiteral("Pokémon"), 2, '\x81'},
        {"Ærø, a stray byte inside", QStringLiteral("Ærø"), 1, '\xB9'},
    };
    for (const auto& w : words) {
        SCOPED_TRACE(w.label);
        const QByteArray bytes = w.word.left(w.at).toUtf8() + w.stray + w.word.mid(w.at).toUtf8();
        EXPECT_EQ(DecodeUserText(bytes), w.word.left(w.at) + QChar(QChar::ReplacementCharacter) + w.word.mid(w.at));
    }
}

// Code page 932 texts whose Japanese goes beyond JIS X 0208 or sits beside
// a half-width pair read as written: a gaiji before a kana or kanji whose
// bytes are valid UTF-8 that reads as a letter of a historic script, or not
// valid UTF-8; and a half-width katakana pair whose bytes are one UTF-8
// letter (ﾅｹ is Ź) beside any other JIS character, where UTF-8 reads that
// character as a stray byte.
TEST(UserText, CodePage932GaijiExtensionKanjiAndPairsBesideJapaneseReadAsWritten)
{
    struct Cp932Text {
        const char* label;
        QByteArray bytes;
        QString text;
    };
    const Cp932Text texts[] = {
        // UTF-8 reads a Lycian letter, an Egyptian hieroglyph, a Linear B syllable.
        {"a gaiji before a kanji", QByteArray("\xF0\x90\x8A\x8D"), QStringLiteral("\uE04F轄")},
        {"a gaiji before a hiragana", QByteArray("\xF0\x93\x82\xA0"), QStringLiteral("\uE052あ")},
        {"a gaiji before ÷", QByteArray("\xF0\x90\x81\x80"), QStringLiteral("\uE04F÷")},
        {"a gaiji of row F4 before a kanji", QByteArray("\xF4\x80\x93\xFA\r\n"), QStringLiteral("\uE32F日\r\n")},
        {"a pair and a katakana", QByteArray("\xC5\xB9\r\n\x83\x7D"), QStringLiteral("ﾅｹ\r\nマ")},
        {"a pair and a full-width capital", QByteArray("\xC5\xB9\r\n\x82\x60"), QStringLiteral("ﾅｹ\r\nＡ")},
        {"a pair that reads as ê and a full-width capital", QByteArray("\xC3\xAA\r\n\x82\x60"), QStringLiteral("ﾃｪ\r\nＡ")},
        // Pairs of ﾂ, whose bytes read as a Latin-1 sign, that Japanese words
        // hold: ツイン, ツクール, シャツ。
        {"a pair that reads as ² and a katakana", QByteArray("\xC2\xB2\r\n\x83\x7D"), QStringLiteral("ﾂｲ\r\nマ")},
        {"a pair that reads as ¸ and a full-width capital", QByteArray("\xC2\xB8\r\n\x82\x60"), QStringLiteral("ﾂｸ\r\nＡ")},
        {"a pair that reads as ¡ and a bracket", QByteArray("\xC2\xA1\r\n\x81\x75"), QStringLiteral("ﾂ｡\r\n「")},
        {"a pair and a bracket", QByteArray("0\t\"\xC5\xBD\"\t0\t\"\x81\x75\"\t-50\r\n"),
         QStringLiteral("0\t\"ﾅｽ\"\t0\t\"「\"\t-50\r\n")},
        {"a pair and a kanji before a letter", QByteArray("\xC5\xB9\r\n\x8C\x5E" "A"), QStringLiteral("ﾅｹ\r\n型A")},
        {"a pair and a kana line", QByteArray("\xC4\xB2\r\n\x83\x41"), QStringLiteral("ﾄｲ\r\nア")},
    };
    for (const Cp932Text& t : texts) {
        SCOPED_TRACE(t.label);
        ASSERT_EQ(Cp932::decodeLenient(t.bytes), t.text);
        const DecodedUserText decoded = DecodeUserTextNotingBadBytes(t.bytes);
        EXPECT_EQ(decoded.text, t.text);
        EXPECT_TRUE(decoded.badBytesAt.empty());
    }
}

// UTF-8 keeps what people write, though its bytes read as a gaiji or an
// extension kanji before Japanese in code page 932: an emoji, an ideograph
// beyond the basic plane, a gaiji, Hangul; and an accented letter and
// one stray byte where code page 932 would read no half-width pair (à is C3
// A0) or a kanji glued to the letter before the stray byte, or a sign and
// one stray byte where code page 932 reads a pair no Japanese word holds
// (¢ is ﾂ｢, ® ﾂｮ).
TEST(UserText, Utf8KeepsEmojiGaijiHangulAndAStrayByteBesideAccentedLetters)
{
    const UserTextSample whole[] = {
        {"an emoji that reads as a gaiji before a kanji", QStringLiteral("\U0001F44D")},
        {"an emoji after a kanji", QStringLiteral("完了\U0001F44D")},
        {"a gaiji of this program before a letter", QStringLiteral("\uE043A")},
        {"an ideograph of the Japanese standard set beyond the basic plane that reads as a gaiji before a rare kanji",
         QStringLiteral("\U0002231E")},
        {"one in a kerning row", QStringLiteral("0\t\U0002231E\t0\tA\t-50\r\n")},
        {"Hangul before a letter", QStringLiteral("한Done")},
        {"Hangul in a template literal", QStringLiteral("x = `파`;")},
    };
    for (const UserTextSample& t : whole) {
        SCOPED_TRACE(t.label);
        EXPECT_EQ(DecodeUserText(t.text.toUtf8()), t.text);
    }
    // Code page 932 texts of a gaiji or an NEC-selected kanji before Japanese
    // whose bytes read in UTF-8 as characters people write: an ideograph of
    // extension B, F or J, a Georgian letter and a private use code of plane
    // 16, this program's gaiji and a Hangul syllable, a Hangul syllable.
    const QByteArray writtenInUtf8[] = {
        QByteArray("\xF0\xA5\x83\x8B"),         QByteArray("\xF0\xA0\x88\xA0"),
        QByteArray("\xF0\xAE\x99\x86"),         QByteArray("\xF0\xB3\x8E\xA3"),
        QByteArray("\xE1\x83\x90\xF4\x82\x9F\x83\x41"), QByteArray("Font \xEE\x96\x8D\xED\x8F\x9C"),
        QByteArray("\xED\x80\x89\x41"),
    };
    for (const QByteArray& bytes : writtenInUtf8) {
        SCOPED_TRACE(bytes.toHex(' ').constData());
        EXPECT_EQ(DecodeUserText(bytes), QString::fromUtf8(bytes));
    }
    const QByteArray damaged[] = {
        QByteArray("voil\xC3\xA0 = \x97{\"x\"}"), QByteArray("\xC3\x80 = \x97{\"x\"}"),
        QByteArray("\xC4\x80 = \x97{\"x\"}"),     QByteArray("\xC4\xA0 = \x97{\"x\"}"),
        QByteArray("map\x97{\"\xC2\xA3" "10\"}"),  QByteArray("\xC2\xA2\r\n\x83}"),
        QByteArray("\xC2\xAE\r\n\x82\x60"),
    };
    for (const QByteArray& bytes : damaged) {
        SCOPED_TRACE(bytes.toHex(' ').constData());
        const DecodedUserText decoded = DecodeUserTextNotingBadBytes(bytes);
        EXPECT_EQ(decoded.badBytesAt.size(), 1u);
        EXPECT_EQ(decoded.text, QString::fromUtf8(bytes));
    }
}
