// Every text file a user brings is read by one rule: a byte-order mark
// decides, else valid UTF-8 is UTF-8, else code page 932.

#include "platform/UserText.h"

#include "platform/Cp932.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

namespace {

QByteArray UserTextEncoded(QStringConverter::Encoding encoding, const QString& text)
{
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

const QString kJapanese = QStringLiteral("0\tあ\t0\tい\t-50\r\n永東ｱ\r\n");

struct UserTextCase {
    const char* label;
    QByteArray bytes;
    QString text;
    bool marked;
};

} // namespace

TEST(UserText, TheMarkElseValidUtf8ElseCodePage932DecidesTheText)
{
    const QByteArray utf8 = kJapanese.toUtf8();
    const QByteArray cp932 = Cp932::encode(kJapanese).value();
    const UserTextCase cases[] = {
        {"utf-8 with mark", QByteArray("\xEF\xBB\xBF") + utf8, kJapanese, true},
        {"utf-16le with mark", QByteArray("\xFF\xFE") + UserTextEncoded(QStringConverter::Utf16LE, kJapanese),
         kJapanese, true},
        {"utf-16be with mark", QByteArray("\xFE\xFF") + UserTextEncoded(QStringConverter::Utf16BE, kJapanese),
         kJapanese, true},
        // Zero bytes never cut the text; an unpaired surrogate is left to the reader, a last odd byte dropped.
        {"utf-16le units as they stand", QByteArray("\xFF\xFE" "a\0\0\0\x40\xD8" "b\0\x63", 11),
         QString::fromUtf16(u"a\0\xD840" "b", 4), true},
        {"utf-8 without mark", utf8, kJapanese, false},
        {"ascii", QByteArray("0,A,0,V,-80\r\n"), QStringLiteral("0,A,0,V,-80\r\n"), false},
        {"code page 932", cp932, kJapanese, false},
        // Single high bytes are never valid UTF-8.
        {"half-width katakana", QByteArray("\xB1\xB2\xB3 x"), QStringLiteral("ｱｲｳ x"), false},
        // One bad byte makes the whole file code page 932, not a UTF-8 head and a broken tail.
        {"utf-8 with one stray byte", QStringLiteral("あ").toUtf8() + "\xB1", QStringLiteral("縺こ"), false},
        {"bad byte after a utf-8 mark", QByteArray("\xEF\xBB\xBF" "a\xFF" "b"), QString::fromUtf16(u"a\uFFFDb"), true},
        {"a mark alone", QByteArray("\xEF\xBB\xBF"), QString(), true},
        {"nothing", QByteArray(), QString(), false},
    };
    for (const UserTextCase& c : cases) {
        EXPECT_EQ(DecodeUserText(c.bytes), c.text) << c.label;
        EXPECT_EQ(UserTextHasMark(c.bytes), c.marked) << c.label;
    }
}
