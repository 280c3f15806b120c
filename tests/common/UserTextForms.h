#pragma once
// What the tests and the sweep benchmark of the reader of user text files
// share, so that the benchmark counts over the texts the tests check: the
// classes of characters people write that code page 932 bytes can form, and
// the forms a user's file holds a character in.

#include <QChar>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

struct UserTextCodeRange {
    char32_t first, last;
};

struct UserTextWrittenClass {
    const char* label;
    std::vector<UserTextCodeRange> ranges;
};

inline const std::vector<UserTextWrittenClass>& UserTextWrittenClasses()
{
    static const std::vector<UserTextWrittenClass> classes = {
        {"ideographs beyond the basic plane (extensions B to J, compatibility supplement)",
         {{0x20000, 0x2FA1F}, {0x30000, 0x3347F}}},
        {"kana of every block, hentaigana and half-width katakana among them",
         {{0x3041, 0x30FF}, {0x31F0, 0x31FF}, {0xFF66, 0xFF9F}, {0x1AFF0, 0x1B16F}}},
        {"Hangul syllables and jamo",
         {{0x1100, 0x11FF}, {0x3131, 0x318E}, {0xA960, 0xA97F}, {0xAC00, 0xD7A3}, {0xD7B0, 0xD7FF}, {0xFFA0, 0xFFDC}}},
        {"mathematical letters", {{0x1D400, 0x1D7FF}, {0x1EE00, 0x1EEFF}}},
        {"symbols and emoji beyond the basic plane",
         {{0x10190, 0x1019F}, {0x1CC00, 0x1CEFF}, {0x1D000, 0x1D24F}, {0x1D2C0, 0x1D37F}, {0x1F000, 0x1FBFF}}},
        {"private use of the basic plane", {{0xE000, 0xF8FF}}},
        {"private use of plane 15", {{0xF0000, 0xFFFFD}}},
        {"private use of plane 16", {{0x100000, 0x10FFFD}}},
    };
    return classes;
}

constexpr int kUserTextForms = 8;

// The forms a character stands in, each with a partner that varies with the
// code point: alone, in a macro's string, before ASCII, twice, after a kana,
// after a two-kanji word alone and before ASCII, and in a kerning row with a
// kana.
inline std::array<QString, kUserTextForms> UserTextFormsOf(char32_t code)
{
    static const QString kana = QStringLiteral(
        "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをんが"
        "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲンガー");
    static const QString words[] = {QStringLiteral("変更"), QStringLiteral("記号"), QStringLiteral("結果"),
                                    QStringLiteral("削除"), QStringLiteral("明朝")};
    const QString x = QString::fromUcs4(&code, 1);
    const QString k(kana.at(qsizetype(code % uint32_t(kana.size()))));
    const QString& w = words[code % 5];
    const QString a(QChar(char16_t(0x21 + code % 94)));
    return {x,
            QStringLiteral("var s = \"%1\";").arg(x),
            x + a,
            x + x,
            k + x,
            w + x,
            w + x + a,
            QStringLiteral("0\t\"%1\"\t0\t\"%2\"\t-50\r\n").arg(x, k)};
}
