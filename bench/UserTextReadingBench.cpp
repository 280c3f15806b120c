// How often the reader of user text files (kerning and character lists,
// glyph tables, macros) takes the wrong encoding, on short texts where the
// choice is hardest: seeded random lists of one to four characters, a rare
// (JIS level-2) kanji beside a common character or beside another rare one,
// every single character, and real words and lines from the program's help
// pages and string texts; each written in code page 932, and in UTF-8 with
// one stray or cut byte at the start, the middle or the end.
//
// Texts whose bytes read both ways have rows of their own: code page 932
// texts that are valid UTF-8 (a rare kanji before 、 or ー), UTF-8 texts
// that decode as code page 932 throughout (kanji beyond code page 932,
// accented Latin letters), Latin words and lists of accented letters with
// and without a stray byte, and single characters and symbols with one.
//
// UTF-8 text that holds one character code page 932 lacks has rows too:
// lines holding a check mark, a dash, a sign, an emoji, Chinese, Korean or a
// lone accented letter, alone, beside ASCII, at the end of a template literal
// and beside Japanese; every code point of the emoji blocks; the emoji of
// Unicode 15.0 and 16.0 and the gaiji codes after a kana or kanji; seeded
// macros of 0.5 to 5 KB with and without Japanese, whole and with one stray
// byte; and the lines again with one stray byte. So do half-width katakana
// words in code page 932, with particles, in brackets and beside ASCII, a
// half-width pair beside a kanji on another line, and code page 932 macros
// and lists holding one or two short Japanese texts, a lone kanji among them
// at times: the code page 932 texts that come closest to UTF-8 without
// Japanese but for one stray byte.
//
// Code page 932 texts beyond JIS X 0208 have rows as well: every gaiji
// (F040-F9FC) and every NEC-selected and IBM extension kanji before seeded
// kana and kanji, in a kerning row and before a real word; and texts whose
// half-width katakana pair reads as UTF-8 beside a katakana, a full-width
// capital, a symbol, a kanji before an ASCII letter or a kana line.
//
// Not a timing: each benchmark runs once and reports `wrong` files of
// `files`. A code page 932 file is read right when its text comes back as
// written; in the rows not named as valid both ways, one that happens to be
// valid UTF-8 is not counted, as it is UTF-8 by rule. A UTF-8 file is read
// right when it reads as UTF-8, any damage as U+FFFD.
// KIVREL_BENCH_LIST_WRONG=1 lists the files read wrong.

#include "platform/Cp932.h"
#include "platform/Encodings.h"
#include "platform/UserText.h"

#include "UserTextBenchCounting.h"

#include <QRegularExpression>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdio>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace {

// The characters of code page 932 by kind, in Shift-JIS order.
struct Cp932Characters {
    QString kana, levelOne, levelTwo, symbols, extensions, halfWidth;
    QString Common() const { return kana + levelOne + symbols; }
    QString All() const { return Common() + levelTwo + extensions + halfWidth; }
};

const Cp932Characters& Cp932CharactersByKind()
{
    static const Cp932Characters characters = [] {
        Cp932Characters c;
        for (uint32_t code = 0x8140; code <= 0xFCFC; ++code) {
            const uint16_t unicode = ShiftJisCharToUnicode(code);
            if (unicode == 0 || (code >= 0xF040 && code <= 0xF9FC))
                continue;
            const QChar ch(unicode);
            if (code >= 0x829F && code <= 0x8396)
                c.kana += ch;
            else if (code >= 0x889F && code <= 0x9872)
                c.levelOne += ch;
            else if (code >= 0x989F && code <= 0xEAA4)
                c.levelTwo += ch;
            else if (code < 0x889F)
                (code >= 0x8740 && code <= 0x879C ? c.extensions : c.symbols) += ch;
            else
                c.extensions += ch;
        }
        for (char16_t u = 0xFF61; u <= 0xFF9F; ++u)
            c.halfWidth += QChar(u);
        return c;
    }();
    return characters;
}

QChar PickFrom(const QString& pool, std::mt19937& random)
{
    return pool.at(qsizetype(std::uniform_int_distribution<qsizetype>(0, pool.size() - 1)(random)));
}

bool EncodesInCp932(const QString& text)
{
    return Cp932::encode(text).has_value();
}

QStringList Deduplicated(const QStringList& texts)
{
    std::set<QString> seen;
    QStringList kept;
    for (const QString& t : texts)
        if (!t.isEmpty() && EncodesInCp932(t) && seen.insert(t).second)
            kept.append(t);
    return kept;
}

const QStringList& RealWords()
{
    static const QStringList words = [] {
        QStringList found;
        const QRegularExpression japanese(QStringLiteral("[^\\x00-\\x7F、。「」『』（）・：，．！？\\s]+"));
        for (const QString& line : ProgramTexts())
            for (auto it = japanese.globalMatch(line); it.hasNext();)
                found.append(it.next().captured());
        // The kana tables and a few JIS rows a user might list.
        const Cp932Characters& c = Cp932CharactersByKind();
        for (qsizetype at = 0; at < c.kana.size(); at += 10)
            found.append(c.kana.mid(at, 10));
        return Deduplicated(found);
    }();
    return words;
}

const QStringList& RealLines()
{
    static const QStringList lines = [] {
        QStringList found;
        for (const QString& line : ProgramTexts()) {
            const QString trimmed = line.section(u'\t', -1).trimmed();
            if (trimmed.size() <= 40 && std::any_of(trimmed.begin(), trimmed.end(), [](QChar ch) { return ch.unicode() >= 0x3000; }))
                found.append(trimmed);
        }
        return Deduplicated(found);
    }();
    return lines;
}

enum class Damage { StrayAtStart, StrayInMiddle, StrayAtEnd, CutAtStart, CutInMiddle, CutAtEnd };
constexpr Damage kDamages[] = {Damage::StrayAtStart, Damage::StrayInMiddle, Damage::StrayAtEnd,
                               Damage::CutAtStart,   Damage::CutInMiddle,   Damage::CutAtEnd};

// A byte 0x80-0xFF, which UTF-8 never holds alone.
char RandomStrayByte(std::mt19937& random)
{
    return char(std::uniform_int_distribution<int>(0x80, 0xFF)(random));
}

// The text in UTF-8 with `stray` put in before its unit at `at`.
QByteArray Utf8WithStrayByte(const QString& text, qsizetype at, char stray)
{
    return text.left(at).toUtf8() + stray + text.mid(at).toUtf8();
}

// The text in UTF-8 with one stray byte put in, or with the last byte of
// one of its multi-byte characters taken away; empty when there is no such
// cut to make.
QByteArray Utf8Damaged(const QString& text, Damage damage, std::mt19937& random)
{
    const char stray = RandomStrayByte(random);
    switch (damage) {
    case Damage::StrayAtStart: return Utf8WithStrayByte(text, 0, stray);
    case Damage::StrayInMiddle: return Utf8WithStrayByte(text, text.size() / 2, stray);
    case Damage::StrayAtEnd: return Utf8WithStrayByte(text, text.size(), stray);
    default: break;
    }
    std::vector<qsizetype> wide;
    for (qsizetype at = 0; at < text.size(); ++at)
        if (text.at(at).unicode() >= 0x80)
            wide.push_back(at);
    // A file of one cut character holds nothing to read either way.
    if (wide.size() < 2)
        return {};
    const qsizetype at = damage == Damage::CutAtStart ? wide.front()
                         : damage == Damage::CutAtEnd ? wide.back()
                                                      : wide[wide.size() / 2];
    return text.left(at + 1).toUtf8().chopped(1) + text.mid(at + 1).toUtf8();
}

void CountUtf8Damaged(const QString& text, std::mt19937& random, WrongCount& count)
{
    for (const Damage damage : kDamages) {
        const QByteArray bytes = Utf8Damaged(text, damage, random);
        if (!bytes.isEmpty())
            CountUtf8(bytes, count);
    }
}

QString RandomList(int length, const QString& pool, std::mt19937& random)
{
    QString text;
    for (int i = 0; i < length; ++i)
        text += PickFrom(pool, random);
    return text;
}

// A rare kanji beside a common character, in either order.
QString RarePair(const QString& other, std::mt19937& random)
{
    const QChar rare = PickFrom(Cp932CharactersByKind().levelTwo, random);
    const QChar beside = PickFrom(other, random);
    return random() % 2 ? QString(rare) + beside : QString(beside) + rare;
}

constexpr int kRandomFiles = 20000;
constexpr int kPairs = 50000;

void BM_UserTextCp932RandomLists(benchmark::State& state)
{
    Report(state, [&state](WrongCount& count) {
        std::mt19937 random(uint32_t(state.range(0)));
        for (int i = 0; i < kRandomFiles; ++i)
            CountCp932(RandomList(int(state.range(0)), Cp932CharactersByKind().All(), random), count);
    });
}
BENCHMARK(BM_UserTextCp932RandomLists)->DenseRange(1, 4)->ArgName("chars")->Iterations(1);

void BM_UserTextCp932RareBesideCommon(benchmark::State& state)
{
    Report(state, [](WrongCount& count) {
        std::mt19937 random(2);
        for (int i = 0; i < kPairs; ++i)
            CountCp932(RarePair(Cp932CharactersByKind().Common(), random), count);
    });
}
BENCHMARK(BM_UserTextCp932RareBesideCommon)->Iterations(1);

void BM_UserTextCp932RarePairs(benchmark::State& state)
{
    Report(state, [](WrongCount& count) {
        std::mt19937 random(3);
        for (int i = 0; i < kPairs; ++i)
            CountCp932(RarePair(Cp932CharactersByKind().levelTwo, random), count);
    });
}
BENCHMARK(BM_UserTextCp932RarePairs)->Iterations(1);

void BM_UserTextCp932SingleCharacters(benchmark::State& state)
{
    Report(state, [](WrongCount& count) {
        for (const QChar ch : Cp932CharactersByKind().All())
            CountCp932(QString(ch), count);
    });
}
BENCHMARK(BM_UserTextCp932SingleCharacters)->Iterations(1);

void BM_UserTextCp932RealWords(benchmark::State& state)
{
    Report(state, [](WrongCount& count) {
        for (const QString& word : RealWords())
            CountCp932(word, count);
    });
}
BENCHMARK(BM_UserTextCp932RealWords)->Iterations(1);

void BM_UserTextCp932RealLines(benchmark::State& state)
{
    Report(state, [](WrongCount& count) {
        for (const QString& line : RealLines())
            CountCp932(line, count);
    });
}
BENCHMARK(BM_UserTextCp932RealLines)->Iterations(1);

void BM_UserTextDamagedUtf8RandomLists(benchmark::State& state)
{
    Report(state, [&state](WrongCount& count) {
        std::mt19937 random(uint32_t(10 + state.range(0)));
        for (int i = 0; i < kRandomFiles / 6; ++i)
            CountUtf8Damaged(RandomList(int(state.range(0)), Cp932CharactersByKind().All(), random), random, count);
    });
}
BENCHMARK(BM_UserTextDamagedUtf8RandomLists)->DenseRange(1, 4)->ArgName("chars")->Iterations(1);

void BM_UserTextDamagedUtf8RareBesideCommon(benchmark::State& state)
{
    Report(state, [](WrongCount& count) {
        std::mt19937 random(20);
        for (int i = 0; i < kPairs / 6; ++i)
            CountUtf8Damaged(RarePair(Cp932CharactersByKind().Common(), random), random, count);
    });
}
BENCHMARK(BM_UserTextDamagedUtf8RareBesideCommon)->Iterations(1);

void BM_UserTextDamagedUtf8RealWords(benchmark::State& state)
{
    Report(state, [](WrongCount& count) {
        std::mt19937 random(21);
        for (const QString& word : RealWords())
            CountUtf8Damaged(word, random, count);
    });
}
BENCHMARK(BM_UserTextDamagedUtf8RealWords)->Iterations(1);

void BM_UserTextDamagedUtf8RealLines(benchmark::State& state)
{
    Report(state, [](WrongCount& count) {
        std::mt19937 random(22);
        for (const QString& line : RealLines())
            CountUtf8Damaged(line, random, count);
    });
}
BENCHMARK(BM_UserTextDamagedUtf8RealLines)->Iterations(1);

// A macro whose only Japanese is two rare kanji, after a comment line of
// one real word cut in its last character.
void BM_UserTextDamagedUtf8RarePairInMacro(benchmark::State& state)
{
    Report(state, [](WrongCount& count) {
        std::mt19937 random(23);
        for (int i = 0; i < kPairs / 10; ++i) {
            const QString word = RealWords().at(qsizetype(random() % RealWords().size()));
            const QByteArray comment = word.toUtf8().chopped(word.back().unicode() < 0x80 ? 0 : 1);
            const QString pair = RandomList(2, Cp932CharactersByKind().levelTwo, random);
            CountUtf8("// " + comment + "\nvar s = \"" + pair.toUtf8() + "\";\n", count);
        }
    });
}
BENCHMARK(BM_UserTextDamagedUtf8RarePairInMacro)->Iterations(1);

// The rows of texts whose bytes read both ways.

// Random lists of one to four characters in code page 932, of which the
// few that are valid UTF-8 are counted.
void BM_UserTextCp932ValidUtf8RandomLists(benchmark::State& state)
{
    Report(state, [&state](WrongCount& count) {
        std::mt19937 random(uint32_t(30 + state.range(0)));
        for (int i = 0; i < 10 * kRandomFiles; ++i)
            CountCp932ValidBothWays(RandomList(int(state.range(0)), Cp932CharactersByKind().All(), random), count);
    });
}
BENCHMARK(BM_UserTextCp932ValidUtf8RandomLists)->DenseRange(2, 4)->ArgName("chars")->Iterations(1);

const QString kJapanesePunctuation = QStringLiteral("、。・？ー");

// Every character before each of 、。・？ー: where a rare kanji's trail byte
// and the lead byte 81 form a UTF-8 character.
void BM_UserTextCp932ValidUtf8BeforePunctuation(benchmark::State& state)
{
    Report(state, [](WrongCount& count) {
        for (const QChar ch : Cp932CharactersByKind().All())
            for (const QChar punctuation : kJapanesePunctuation)
                CountCp932ValidBothWays(QString(ch) + punctuation, count);
    });
}
BENCHMARK(BM_UserTextCp932ValidUtf8BeforePunctuation)->Iterations(1);

// Short runs of the real lines: every run of two to four characters, and
// each real word before each of 、。・？ー.
void BM_UserTextCp932ValidUtf8RealPhrases(benchmark::State& state)
{
    Report(state, [](WrongCount& count) {
        std::set<QString> runs;
        for (const QString& line : RealLines())
            for (qsizetype length = 2; length <= 4; ++length)
                for (qsizetype at = 0; at + length <= line.size(); ++at)
                    runs.insert(line.mid(at, length));
        for (const QString& word : RealWords())
            for (const QChar punctuation : kJapanesePunctuation)
                runs.insert(word + punctuation);
        for (const QString& run : runs)
            CountCp932ValidBothWays(run, count);
    });
}
BENCHMARK(BM_UserTextCp932ValidUtf8RealPhrases)->Iterations(1);

// Kanji a Japanese font holds beyond code page 932: extension A and the
// unified kanji code page 932 cannot encode.
const QString& KanjiBeyondCp932()
{
    static const QString kanji = [] {
        QString found;
        uint16_t shiftJis = 0;
        for (char16_t u = 0x3400; u <= 0x9FFF; ++u)
            if ((u <= 0x4DBF || u >= 0x4E00) && UnicodeCharToShiftJis(u, shiftJis) == 0)
                found += QChar(u);
        return found;
    }();
    return kanji;
}

// UTF-8 lists of one to four characters, each a kanji beyond code page 932,
// any character of it or an ASCII letter, of which those that decode as code
// page 932 without a bad byte are counted: they should stay UTF-8.
void BM_UserTextUtf8ValidCp932RandomLists(benchmark::State& state)
{
    const QString asciiLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    Report(state, [&](WrongCount& count) {
        std::mt19937 random(uint32_t(40 + state.range(0)));
        for (int i = 0; i < 10 * kRandomFiles; ++i) {
            QString text;
            for (int c = 0; c < state.range(0); ++c) {
                const uint32_t pool = random() % 3;
                text += PickFrom(pool == 0 ? KanjiBeyondCp932() : pool == 1 ? Cp932CharactersByKind().All() : asciiLetters,
                                 random);
            }
            const QByteArray bytes = text.toUtf8();
            if (!Cp932::decodeLenient(bytes).contains(QChar(QChar::ReplacementCharacter)))
                CountUtf8(bytes, count);
        }
    });
}
BENCHMARK(BM_UserTextUtf8ValidCp932RandomLists)->DenseRange(1, 4)->ArgName("chars")->Iterations(1);

// Latin words with accented letters, as a list of them or a sample text holds them.
const QStringList& LatinWords()
{
    static const QStringList words = QString::fromUtf8(
        "café naïve Dvořák façade Ångström Müller Gödel Škoda Łódź señor crème brûlée São Paulo Zürich Besançon "
        "résumé jalapeño Björk Straße øre Æsop Œuvre Ærø Dubrovnik Čapek Antonín Kraków Gdańsk Brontë Noël "
        "déjà vu piñata Ölfarbe Fußball Zoë Chloé Renée Beyoncé Pokémon Ísland Þór Århus Tōkyō Kyōto Ōsaka "
        "rōmaji Hepburn fiancée naïveté coöperate Citroën Peugeot Renault Škoda Kövesi Erdős Szőke Ünal Çelik "
        "İstanbul Ağrı Văn Hà Nội đẹp Ñandú über schön Grüße Mädchen Fräulein tête-à-tête").split(u' ');
    return words;
}

// Each Latin word in UTF-8, whole and with one stray byte at the start, in
// the middle and at the end.
void BM_UserTextUtf8LatinWords(benchmark::State& state)
{
    Report(state, [](WrongCount& count) {
        std::mt19937 random(50);
        for (const QString& word : LatinWords()) {
            CountUtf8(word.toUtf8(), count);
            for (const Damage damage : {Damage::StrayAtStart, Damage::StrayInMiddle, Damage::StrayAtEnd})
                CountUtf8(Utf8Damaged(word, damage, random), count);
        }
    });
}
BENCHMARK(BM_UserTextUtf8LatinWords)->Iterations(1);

// 3,000 seeded accented Latin words in UTF-8, each with one stray byte
// between two of its characters, as Chloé with C8 after Chl.
void BM_UserTextUtf8DamagedLatinWords(benchmark::State& state)
{
    QStringList accented;
    for (const QString& word : LatinWords())
        if (!EncodesInCp932(word))
            accented.append(word);
    Report(state, [&](WrongCount& count) {
        std::mt19937 random(53);
        for (int i = 0; i < 3000; ++i) {
            const QString& word = accented.at(qsizetype(random() % accented.size()));
            const auto at = qsizetype(random() % uint32_t(word.size() + 1));
            CountUtf8(Utf8WithStrayByte(word, at, RandomStrayByte(random)), count);
        }
    });
}
BENCHMARK(BM_UserTextUtf8DamagedLatinWords)->Iterations(1);

// A kerning list of one to six rows pairing accented letters with each
// other or with ASCII letters, whole and with one stray byte anywhere.
void BM_UserTextUtf8AccentedLetterLists(benchmark::State& state)
{
    const QString accented = QString::fromUtf8("éèêëüöäåøæœßñçáíóúàìòùýÿčřšžłńőűğışţăđ");
    const QString ascii = QStringLiteral("AVWTYLaveo");
    Report(state, [&](WrongCount& count) {
        std::mt19937 random(51);
        for (int i = 0; i < kRandomFiles / 4; ++i) {
            QByteArray bytes;
            const int rows = 1 + int(random() % 6);
            for (int r = 0; r < rows; ++r) {
                const QChar second = random() % 2 ? PickFrom(accented, random) : PickFrom(ascii, random);
                bytes += QStringLiteral("0\t%1\t0\t%2\t-%3\r\n").arg(PickFrom(accented, random)).arg(second).arg(random() % 100).toUtf8();
            }
            if (i % 2 != 0) {
                const auto at = qsizetype(random() % uint32_t(bytes.size() + 1));
                // Only between characters: a stray byte, not a cut one.
                if (at < bytes.size() && (uchar(bytes[at]) & 0xC0) == 0x80)
                    continue;
                bytes.insert(at, RandomStrayByte(random));
            }
            CountUtf8(bytes, count);
        }
    });
}
BENCHMARK(BM_UserTextUtf8AccentedLetterLists)->Iterations(1);

// Each accented letter alone in UTF-8: the same bytes as two half-width
// katakana in code page 932 where the letter is a lower-case one of Latin-1.
void BM_UserTextUtf8LoneAccentedLetter(benchmark::State& state)
{
    Report(state, [](WrongCount& count) {
        for (char16_t letter = 0xC0; letter <= 0x24F; ++letter)
            if (letter != 0xD7 && letter != 0xF7)
                CountUtf8(QString(QChar(letter)).toUtf8(), count);
    });
}
BENCHMARK(BM_UserTextUtf8LoneAccentedLetter)->Iterations(1);

// Every symbol of code page 932 (its rows of punctuation, arrows, signs and
// box drawing) in UTF-8 with each stray byte 80-FF after it and before it.
void BM_UserTextUtf8SymbolWithEachStrayByte(benchmark::State& state)
{
    Report(state, [](WrongCount& count) {
        for (const QChar symbol : Cp932CharactersByKind().symbols) {
            if (symbol.unicode() < 0x2000 || symbol.unicode() > 0x2FFF)
                continue;
            for (int stray = 0x80; stray <= 0xFF; ++stray) {
                CountUtf8(QString(symbol).toUtf8() + char(stray), count);
                CountUtf8(char(stray) + QString(symbol).toUtf8(), count);
            }
        }
    });
}
BENCHMARK(BM_UserTextUtf8SymbolWithEachStrayByte)->Iterations(1);

// Every character of code page 932 in UTF-8 with a stray byte after it and
// another before it.
void BM_UserTextUtf8SingleCharacterWithStrayByte(benchmark::State& state)
{
    Report(state, [](WrongCount& count) {
        std::mt19937 random(52);
        for (const QChar ch : Cp932CharactersByKind().All()) {
            CountUtf8(Utf8Damaged(QString(ch), Damage::StrayAtEnd, random), count);
            CountUtf8(Utf8Damaged(QString(ch), Damage::StrayAtStart, random), count);
        }
    });
}
BENCHMARK(BM_UserTextUtf8SingleCharacterWithStrayByte)->Iterations(1);


// The rows of UTF-8 texts that hold one character code page 932 lacks, and
// of code page 932 texts with half-width katakana words.

QString OnlyBeyondCp932(const QString& characters)
{
    QString kept;
    for (const QChar ch : characters)
        if (!EncodesInCp932(QString(ch)))
            kept += ch;
    return kept;
}

// The characters one at a time, a pair of surrogates as one.
QStringList EachCharacter(const QString& characters)
{
    QStringList each;
    for (qsizetype at = 0; at < characters.size(); ++at) {
        const qsizetype length = characters.at(at).isHighSurrogate() ? 2 : 1;
        each.append(characters.mid(at, length));
        at += length - 1;
    }
    return each;
}

// What people type beyond code page 932: check marks and stars, the dashes,
// minus and wave dash a Linux or Mac input method gives, signs, emoji, and
// common Chinese and Korean.
const QStringList& CharactersCp932Lacks()
{
    static const QStringList characters = [] {
        QStringList found = EachCharacter(QString::fromUtf8(
            "✓✔✗❌⭐—–−〜©®™€•£¢¥¤¦‰…‹›„‚‘’“”" "👍😀🎉🚀❤🔥✅⚠✨🙏👀💡📌🎨🖋"));
        found += EachCharacter(OnlyBeyondCp932(QString::fromUtf8(
            "这们说发为过还对时认识语关闭开车门问题页显示编辑设置错误确认删除保存完成导入导出预览颜色线条边框")));
        found += EachCharacter(QString::fromUtf8("한국어오류설정파일저장완료취소확인글꼴자간"));
        return found;
    }();
    return characters;
}

// Every accented or extended Latin letter, on its own.
const QStringList& LatinLettersCp932Lacks()
{
    static const QStringList letters = [] {
        QString found;
        for (char16_t u = 0xC0; u <= 0x24F; ++u)
            if (QChar::isLetter(u))
                found += QChar(u);
        for (char16_t u = 0x1E00; u <= 0x1EFF; ++u)
            if (QChar::isLetter(u))
                found += QChar(u);
        return EachCharacter(OnlyBeyondCp932(found));
    }();
    return letters;
}

// The lines one character sits in: alone, before and after an ASCII word,
// between letters and before digits, in a kerning row against ".", at the end
// of a template literal, and the same with Japanese around it.
QStringList LinesHolding(const QString& ch)
{
    const QStringList forms = {
        QStringLiteral("%1"),          QStringLiteral("%1Done"),          QStringLiteral("Done %1"),
        QStringLiteral("A%1B"),        QStringLiteral("%12024"),          QStringLiteral("Copyright %1 Kivrel"),
        QStringLiteral("0\t%1\t0\t.\t-50\r\n"), QStringLiteral("log(`Saved ${n} glyphs %1`);"),
        QStringLiteral("x = `%1`;"),   QStringLiteral("完了%1Done"),     QStringLiteral("東京%1大阪"),
        QStringLiteral("「%1」を押す"), QStringLiteral("%1まで"),           QStringLiteral("log(`保存しました%1`);"),
    };
    QStringList lines;
    for (const QString& form : forms)
        lines.append(form.arg(ch));
    return lines;
}

void BM_UserTextUtf8LinesWithOneCharacterCp932Lacks(benchmark::State& state)
{
    Report(state, [](WrongCount& count) {
        for (const QStringList* characters : {&CharactersCp932Lacks(), &LatinLettersCp932Lacks()})
            for (const QString& ch : *characters)
                for (const QString& line : LinesHolding(ch))
                    CountUtf8(line.toUtf8(), count);
    });
}
BENCHMARK(BM_UserTextUtf8LinesWithOneCharacterCp932Lacks)->Iterations(1);

// Every code point of the emoji blocks U+1F300-U+1FAFF, named yet or not
// (the toolkit's tables may be older than the emoji), alone, before an
// ASCII word and after Japanese.
void BM_UserTextUtf8NamedEmoji(benchmark::State& state)
{
    Report(state, [](WrongCount& count) {
        for (char32_t code = 0x1F300; code <= 0x1FAFF; ++code) {
            const QString emoji = QString::fromUcs4(&code, 1);
            for (const QString& line : {emoji, emoji + QStringLiteral("Good"), QStringLiteral("完了") + emoji})
                CountUtf8(line.toUtf8(), count);
        }
    });
}
BENCHMARK(BM_UserTextUtf8NamedEmoji)->Iterations(1);

// The emoji of Unicode 15.0 (`unicode` 15) or 16.0 (16): newer than the
// toolkit's tables, and at times than the Unicode data the program is built from.
QStringList NewEmoji(int unicode)
{
    static const std::vector<char32_t> kUnicode15 = {
        0x1F6DC, 0x1FA75, 0x1FA76, 0x1FA77, 0x1FA87, 0x1FA88, 0x1FAAD, 0x1FAAE, 0x1FAAF, 0x1FABB, 0x1FABC,
        0x1FABD, 0x1FABF, 0x1FACE, 0x1FACF, 0x1FADA, 0x1FADB, 0x1FAE8, 0x1FAF7, 0x1FAF8};
    static const std::vector<char32_t> kUnicode16 = {0x1FA89, 0x1FA8F, 0x1FABE, 0x1FAC6, 0x1FADC, 0x1FADF, 0x1FAE9};
    QStringList emoji;
    for (const char32_t code : unicode == 15 ? kUnicode15 : kUnicode16)
        emoji.append(QString::fromUcs4(&code, 1));
    return emoji;
}

// Every kana and 300 seeded level-1 kanji: what a new emoji follows in a
// Japanese line.
const QString& KanaAndSomeKanji()
{
    static const QString characters = [] {
        std::mt19937 random(80);
        QString found = Cp932CharactersByKind().kana;
        for (int i = 0; i < 300; ++i)
            found += PickFrom(Cp932CharactersByKind().levelOne, random);
        return found;
    }();
    return characters;
}

// Each new emoji after each kana and kanji above and before each printable
// ASCII character, as in よ🫎OK.
void BM_UserTextUtf8NewEmojiAfterJapanese(benchmark::State& state)
{
    Report(state, [&state](WrongCount& count) {
        for (const QString& emoji : NewEmoji(int(state.range(0))))
            for (const QChar japanese : KanaAndSomeKanji())
                for (char ascii = 0x21; ascii <= 0x7E; ++ascii)
                    CountUtf8((japanese + emoji + QChar(ascii)).toUtf8(), count);
    });
}
BENCHMARK(BM_UserTextUtf8NewEmojiAfterJapanese)->DenseRange(15, 16)->ArgName("unicode")->Iterations(1);

// Each gaiji code the program makes (U+E000-U+E757) after a seeded kana or
// kanji: bare, before an ASCII letter, and as the text of a kerning row.
void BM_UserTextUtf8GaijiAfterJapanese(benchmark::State& state)
{
    const QStringList forms = {QStringLiteral("%1"), QStringLiteral("%1A"), QStringLiteral("0\t%1\t0\tA\t-50\r\n")};
    Report(state, [&](WrongCount& count) {
        std::mt19937 random(81);
        const QString& form = forms.at(state.range(0));
        for (char16_t gaiji = 0xE000; gaiji <= 0xE757; ++gaiji)
            CountUtf8(form.arg(QString(PickFrom(KanaAndSomeKanji(), random)) + QChar(gaiji)).toUtf8(), count);
    });
}
BENCHMARK(BM_UserTextUtf8GaijiAfterJapanese)->DenseRange(0, 2)->ArgName("form")->Iterations(1);

// A seeded macro of 0.5 to 5 KB: a comment, functions of loops, calls,
// strings and template literals, with or without Japanese comments and
// strings, and each of `specials` once, in a comment, a string, before an
// ASCII word or at the end of a template literal.
QString RandomMacro(const QStringList& specials, bool japanese, std::mt19937& random)
{
    const auto pick = [&random](const QStringList& from) { return from.at(qsizetype(random() % from.size())); };
    const auto japaneseText = [&] { return RealLines().at(qsizetype(random() % RealLines().size())); };
    const QStringList words = {QStringLiteral("glyph"), QStringLiteral("width"), QStringLiteral("point"),
                               QStringLiteral("code"), QStringLiteral("count"), QStringLiteral("done"),
                               QStringLiteral("outline"), QStringLiteral("kerning"), QStringLiteral("saved")};
    const QStringList calls = {QStringLiteral("doc.SelectAll();"), QStringLiteral("doc.Copy();"),
                               QStringLiteral("doc.Paste();"), QStringLiteral("doc.NormalizePathDirection();"),
                               QStringLiteral("doc.DeleteOverlapOutline();"), QStringLiteral("doc.ViewNextCode();"),
                               QStringLiteral("doc.MoveSelectedPoint(%1, %2);"),
                               QStringLiteral("doc.SetLeftRightSideBearing(%1, %2);"), QStringLiteral("doc.SetCode(0x%1);"),
                               QStringLiteral("Application.PeekAndPumpMessage();")};
    const int target = 500 + int(random() % 4500);
    QStringList lines;
    lines.append(japanese ? QStringLiteral("// ") + japaneseText() : QStringLiteral("// Walks the glyphs and tidies their outlines."));
    lines.append(QStringLiteral("var doc = Application.ActiveDocument;"));
    int functions = 0;
    while (lines.join(u'\n').size() < target) {
        lines.append(QStringLiteral("function Step%1(%2) {").arg(++functions).arg(pick(words)));
        if (japanese && random() % 2)
            lines.append(QStringLiteral("    // ") + japaneseText());
        lines.append(QStringLiteral("    for (var i = 0; i < %1; i++) {").arg(random() % 500));
        for (int c = 1 + int(random() % 4); c > 0; --c) {
            QString call = pick(calls);
            if (call.contains(u'%')) {
                const auto first = random() % 200;
                const auto second = random() % 100;
                call = call.contains(QStringLiteral("%2")) ? call.arg(first).arg(second) : call.arg(first);
            }
            lines.append(QStringLiteral("        ") + call.replace(QStringLiteral(", )"), QStringLiteral(")")));
        }
        lines.append(QStringLiteral("    }"));
        const QString text = japanese && random() % 2 ? japaneseText() : pick(words) + u' ' + pick(words);
        lines.append(random() % 2 ? QStringLiteral("    Application.Log(`%1 ${i}`);").arg(text)
                                  : QStringLiteral("    var s = \"%1\";").arg(text));
        lines.append(QStringLiteral("}"));
    }
    const QStringList places = {
        QStringLiteral("// %1"),
        QStringLiteral("    var mark = \"%1\";"),
        QStringLiteral("    Application.Log(\"%1Done\");"),
        QStringLiteral("    Application.Log(`%2 ${i}%1`);"),
        QStringLiteral("    var t = `%2 %1`;"),
    };
    for (const QString& special : specials) {
        const QString place = pick(places);
        const QString other = japanese ? japaneseText() : pick(words);
        const QString line = place.contains(QStringLiteral("%2")) ? place.arg(special, other) : place.arg(special);
        // Inside a function, after the string or log line that ends its loop.
        std::vector<qsizetype> after;
        for (qsizetype at = 0; at < lines.size(); ++at)
            if (lines.at(at).startsWith(QStringLiteral("    var s")) || lines.at(at).startsWith(QStringLiteral("    Application.Log")))
                after.push_back(at + 1);
        lines.insert(after.at(random() % after.size()), line);
    }
    return lines.join(u'\n') + u'\n';
}

// 3,000 seeded macros, each holding one character code page 932 lacks, with
// Japanese comments and strings (`japanese`) or without, whole or with one
// stray byte between two of their characters (`damaged`).
void CountMacros(bool japanese, bool damaged, WrongCount& count)
{
    std::mt19937 random(uint32_t(60 + 2 * int(damaged) + int(japanese)));
    const QStringList specials = CharactersCp932Lacks() + LatinLettersCp932Lacks();
    for (int i = 0; i < 3000; ++i) {
        const QString& special = specials.at(qsizetype(random() % specials.size()));
        const QString macro = RandomMacro({special}, japanese, random);
        if (!damaged) {
            CountUtf8(macro.toUtf8(), count);
            continue;
        }
        qsizetype at = qsizetype(random() % uint32_t(macro.size()));
        if (macro.at(at).isLowSurrogate())
            --at;
        CountUtf8(Utf8WithStrayByte(macro, at, RandomStrayByte(random)), count);
    }
}

void MacroRows(benchmark::internal::Benchmark* b)
{
    b->DenseRange(0, 1)->ArgName("japanese")->Iterations(1);
}

void BM_UserTextUtf8MacrosWithOneCharacterCp932Lacks(benchmark::State& state)
{
    Report(state, [&state](WrongCount& count) { CountMacros(state.range(0) != 0, false, count); });
}
BENCHMARK(BM_UserTextUtf8MacrosWithOneCharacterCp932Lacks)->Apply(MacroRows);

void BM_UserTextDamagedUtf8MacrosWithOneCharacterCp932Lacks(benchmark::State& state)
{
    Report(state, [&state](WrongCount& count) { CountMacros(state.range(0) != 0, true, count); });
}
BENCHMARK(BM_UserTextDamagedUtf8MacrosWithOneCharacterCp932Lacks)->Apply(MacroRows);

// The half-width form of a katakana word; empty when a character has none.
QString HalfWidthKatakana(const QString& word)
{
    static const std::map<QChar, QChar> halfOf = [] {
        std::map<QChar, QChar> map;
        for (char16_t u = 0xFF61; u <= 0xFF9F; ++u) {
            const QString full = QString(QChar(u)).normalized(QString::NormalizationForm_KC);
            if (full.size() == 1)
                map.emplace(full.at(0), QChar(u));
        }
        map.emplace(QChar(0x3099), QChar(0xFF9E)); // the voiced and semi-voiced marks
        map.emplace(QChar(0x309A), QChar(0xFF9F));
        return map;
    }();
    QString half;
    for (const QChar ch : word.normalized(QString::NormalizationForm_D)) {
        const auto found = halfOf.find(ch);
        if (found == halfOf.end())
            return {};
        half += found->second;
    }
    return half;
}

const QStringList& HalfWidthWords()
{
    static const QStringList words = [] {
        // Words an older file may hold in half-width form, beside those of
        // the help pages and string texts.
        QStringList found = QStringLiteral("テスト ノート メモ リスト ボタン ページ パソコン ソフト システム メニュー "
                                           "カナ ゴシック ミンチョウ ポイント サイズ バックアップ").split(u' ');
        for (QString& word : found)
            word = HalfWidthKatakana(word);
        const QRegularExpression katakana(QStringLiteral("[ァ-ヴー]{2,}"));
        for (const QString& line : ProgramTexts())
            for (auto it = katakana.globalMatch(line); it.hasNext();)
                if (const QString half = HalfWidthKatakana(it.next().captured()); !half.isEmpty())
                    found.append(half);
        return Deduplicated(found);
    }();
    return words;
}

// A half-width katakana word with a particle after it, brackets around it, or
// an ASCII word beside it.
QStringList WithParticlesAndBrackets(const QString& word)
{
    QStringList texts;
    for (const QString& particle : {QStringLiteral("を"), QStringLiteral("の"), QStringLiteral("は"), QStringLiteral("が"),
                                    QStringLiteral("に"), QStringLiteral("で"), QStringLiteral("と"), QStringLiteral("も")})
        texts.append(word + particle);
    for (const QString& brackets : {QStringLiteral("「」"), QStringLiteral("『』"), QStringLiteral("（）"),
                                    QStringLiteral("【】"), QStringLiteral("｢｣")})
        texts.append(brackets.at(0) + word + brackets.at(1));
    texts.append(QStringLiteral("「") + word + QStringLiteral("」を選ぶ"));
    // Beside ASCII letters, as in PCｿﾌﾄ or ﾌｫﾝﾄA.
    texts.append(QStringLiteral("PC") + word);
    texts.append(word + QStringLiteral("A"));
    return texts;
}

// Every half-width katakana word of the help pages and string texts, and
// seeded random ones of two to six characters, each with each particle, in
// each kind of brackets and beside ASCII, in code page 932 (`count` counts
// those whose bytes are not valid UTF-8, or only those that are).
void CountHalfWidthWords(bool random, void (*count)(const QString&, WrongCount&), WrongCount& wrong)
{
    QStringList words = HalfWidthWords();
    if (random) {
        words.clear();
        std::mt19937 generator(61);
        // ｦ to ﾝ, and the two sound marks.
        const QString kana = Cp932CharactersByKind().halfWidth.mid(5);
        for (int i = 0; i < 4000; ++i)
            words.append(RandomList(2 + int(generator() % 5), kana, generator));
    }
    for (const QString& word : words)
        for (const QString& text : WithParticlesAndBrackets(word))
            count(text, wrong);
}

void BM_UserTextCp932HalfWidthKatakanaWords(benchmark::State& state)
{
    Report(state, [&state](WrongCount& count) { CountHalfWidthWords(state.range(0) != 0, &CountCp932, count); });
}
void HalfWidthRows(benchmark::internal::Benchmark* b)
{
    b->DenseRange(0, 1)->ArgName("random")->Iterations(1);
}
BENCHMARK(BM_UserTextCp932HalfWidthKatakanaWords)->Apply(HalfWidthRows);

// The same texts whose bytes are valid UTF-8 as well (PCﾏｽ is PCϽ).
void BM_UserTextCp932ValidUtf8HalfWidthKatakanaWords(benchmark::State& state)
{
    Report(state, [&state](WrongCount& count) {
        CountHalfWidthWords(state.range(0) != 0, &CountCp932ValidBothWays, count);
    });
}
BENCHMARK(BM_UserTextCp932ValidUtf8HalfWidthKatakanaWords)->Apply(HalfWidthRows);

// 3,000 seeded code page 932 texts whose only Japanese is a pair of
// half-width katakana whose bytes are valid UTF-8 (ﾃｪ is ê) and one kanji
// elsewhere, in each of three forms: two lines, two kerning rows, a macro's
// string and comment. Those whose bytes are valid UTF-8 are not counted.
void BM_UserTextCp932HalfWidthPairAndKanji(benchmark::State& state)
{
    const QStringList forms = {QStringLiteral("%1\r\n%2"), QStringLiteral("0\t\"%1\"\t0\t\"A\"\t-50\r\n0\t\"%2\"\t0\t\"V\"\t-30\r\n"),
                               QStringLiteral("var a = \"%1\"; // %2\n")};
    Report(state, [&](WrongCount& count) {
        std::mt19937 random(uint32_t(82 + state.range(0)));
        const Cp932Characters& c = Cp932CharactersByKind();
        // The half-width katakana whose bytes lead (C2-DF) and follow (A1-BF) in UTF-8.
        const QString leads = c.halfWidth.mid(0xC2 - 0xA1);
        const QString trails = c.halfWidth.left(0xBF - 0xA1 + 1);
        for (int i = 0; i < 3000; ++i) {
            const QString pair = QString(PickFrom(leads, random)) + PickFrom(trails, random);
            const QChar kanji = PickFrom(random() % 2 ? c.levelOne : c.levelTwo, random);
            CountCp932(forms.at(state.range(0)).arg(pair, QString(kanji)), count);
        }
    });
}
BENCHMARK(BM_UserTextCp932HalfWidthPairAndKanji)->DenseRange(0, 2)->ArgName("form")->Iterations(1);

// A short Japanese text a macro may hold: a random list of one to four
// characters, a real word, or a half-width katakana word with a particle,
// in brackets or beside ASCII.
QString ShortJapaneseText(std::mt19937& random)
{
    switch (random() % 3) {
    case 0: return RandomList(1 + int(random() % 4), Cp932CharactersByKind().All(), random);
    case 1: return RealWords().at(qsizetype(random() % RealWords().size()));
    default: break;
    }
    const QStringList forms = WithParticlesAndBrackets(HalfWidthWords().at(qsizetype(random() % HalfWidthWords().size())));
    return forms.at(qsizetype(random() % forms.size()));
}

// 3,000 seeded code page 932 macros holding `words` short Japanese texts,
// as in `var mark = "ﾃｽﾄ";`, with Japanese comments and strings
// (`japanese`) or without. Those whose bytes are valid UTF-8 are not counted.
void CountCp932Macros(int words, bool japanese, WrongCount& count)
{
    std::mt19937 random(uint32_t(70 + 2 * words + int(japanese)));
    for (int i = 0; i < 3000; ++i) {
        QStringList texts;
        for (int w = 0; w < words; ++w)
            texts.append(ShortJapaneseText(random));
        CountCp932(RandomMacro(texts, japanese, random), count);
    }
}

void BM_UserTextCp932MacrosWithOneWord(benchmark::State& state)
{
    Report(state, [&state](WrongCount& count) { CountCp932Macros(1, state.range(0) != 0, count); });
}
BENCHMARK(BM_UserTextCp932MacrosWithOneWord)->Apply(MacroRows);

void BM_UserTextCp932MacrosWithTwoWords(benchmark::State& state)
{
    Report(state, [&state](WrongCount& count) { CountCp932Macros(2, state.range(0) != 0, count); });
}
BENCHMARK(BM_UserTextCp932MacrosWithTwoWords)->Apply(MacroRows);

// Lists in code page 932 of one to six rows, each a short Japanese text, a
// comma and a number, as a glyph table or a batch copy list holds them.
// Those whose bytes are valid UTF-8 are not counted.
void BM_UserTextCp932ListsOfShortTexts(benchmark::State& state)
{
    Report(state, [](WrongCount& count) {
        std::mt19937 random(76);
        for (int i = 0; i < 20000; ++i) {
            QString list;
            for (int rows = 1 + int(random() % 6); rows > 0; --rows)
                list += ShortJapaneseText(random) + QStringLiteral(",%1\r\n").arg(random() % 2000);
            CountCp932(list, count);
        }
    });
}
BENCHMARK(BM_UserTextCp932ListsOfShortTexts)->Iterations(1);

// The lines of the row of UTF-8 lines holding one character code page 932
// lacks, each with one stray byte between two of its characters.
void BM_UserTextDamagedUtf8LinesWithOneCharacterCp932Lacks(benchmark::State& state)
{
    Report(state, [](WrongCount& count) {
        std::mt19937 random(71);
        for (const QStringList* characters : {&CharactersCp932Lacks(), &LatinLettersCp932Lacks()})
            for (const QString& ch : *characters)
                for (const QString& line : LinesHolding(ch)) {
                    qsizetype at = qsizetype(random() % uint32_t(line.size() + 1));
                    if (at < line.size() && line.at(at).isLowSurrogate())
                        --at;
                    CountUtf8(Utf8WithStrayByte(line, at, RandomStrayByte(random)), count);
                }
    });
}
BENCHMARK(BM_UserTextDamagedUtf8LinesWithOneCharacterCp932Lacks)->Iterations(1);


// The rows of code page 932 texts holding the characters beyond JIS X 0208
// that this program's users write: a gaiji of the user-defined area
// (F040-F9FC) or an extension kanji (the NEC-selected IBM rows ED and EE,
// the IBM rows FA-FC) directly before a kana or kanji. Every file is
// counted, its bytes valid UTF-8 or not: both readings are weighed.

// A code page 932 file given as its bytes is read right when they come back
// as `text`.
void CountCp932Bytes(const QByteArray& bytes, const QString& text, WrongCount& count)
{
    ++count.files;
    if (DecodeUserText(bytes) != text)
        CountWrong(text, bytes, count);
}

// The Shift-JIS codes from `first` to `last` that code page 932 decodes.
std::vector<uint16_t> DecodableCodes(uint16_t first, uint16_t last)
{
    std::vector<uint16_t> codes;
    for (uint32_t code = first; code <= last; ++code)
        if (ShiftJisCharToUnicode(code) != 0)
            codes.push_back(uint16_t(code));
    return codes;
}

QByteArray ShiftJisBytes(uint16_t code)
{
    return QByteArray(1, char(code >> 8)) + char(code & 0xFF);
}

// 15 seeded kana and kanji of either level for each code.
constexpr int kPartnersPerCode = 15;

// The code in one of three forms: directly before a kana or kanji, as the
// first text of a kerning row whose second is a kana or kanji, and before a
// real word on a line of its own (軏削除).
void CountCodesBesideJapanese(const std::vector<uint16_t>& codes, int form, uint32_t seed, WrongCount& count)
{
    const Cp932Characters& c = Cp932CharactersByKind();
    const QString partners = c.kana + c.levelOne + c.levelTwo;
    std::mt19937 random(seed + uint32_t(form));
    for (const uint16_t code : codes) {
        const QString character(QChar(ShiftJisCharToUnicode(code)));
        const QByteArray bytes = ShiftJisBytes(code);
        const int times = form == 1 ? 1 : kPartnersPerCode;
        for (int i = 0; i < times; ++i) {
            const QString partner = form == 2 ? RealWords().at(qsizetype(random() % RealWords().size()))
                                              : QString(PickFrom(partners, random));
            const QByteArray partnerBytes = Cp932::encode(partner).value();
            if (form == 1)
                CountCp932Bytes("0\t\"" + bytes + "\"\t0\t\"" + partnerBytes + "\"\t-50\r\n",
                                QStringLiteral("0\t\"%1\"\t0\t\"%2\"\t-50\r\n").arg(character, partner), count);
            else if (form == 2)
                CountCp932Bytes("Font " + bytes + partnerBytes + "\r\n", QStringLiteral("Font %1%2\r\n").arg(character, partner),
                                count);
            else
                CountCp932Bytes(bytes + partnerBytes, character + partner, count);
        }
    }
}

void BesideJapaneseRows(benchmark::internal::Benchmark* b)
{
    b->DenseRange(0, 2)->ArgName("form")->Iterations(1);
}

void BM_UserTextCp932GaijiBesideJapanese(benchmark::State& state)
{
    Report(state, [&state](WrongCount& count) {
        CountCodesBesideJapanese(DecodableCodes(0xF040, 0xF9FC), int(state.range(0)), 90, count);
    });
}
BENCHMARK(BM_UserTextCp932GaijiBesideJapanese)->Apply(BesideJapaneseRows);

// The NEC-selected IBM rows and the IBM rows hold the same kanji: each in
// its own row.
void BM_UserTextCp932NecSelectedKanjiBesideJapanese(benchmark::State& state)
{
    Report(state, [&state](WrongCount& count) {
        CountCodesBesideJapanese(DecodableCodes(0xED40, 0xEEFC), int(state.range(0)), 93, count);
    });
}
BENCHMARK(BM_UserTextCp932NecSelectedKanjiBesideJapanese)->Apply(BesideJapaneseRows);

void BM_UserTextCp932IbmKanjiBesideJapanese(benchmark::State& state)
{
    Report(state, [&state](WrongCount& count) {
        CountCodesBesideJapanese(DecodableCodes(0xFA40, 0xFC4B), int(state.range(0)), 96, count);
    });
}
BENCHMARK(BM_UserTextCp932IbmKanjiBesideJapanese)->Apply(BesideJapaneseRows);

// 2,000 seeded code page 932 texts whose Japanese is a pair of half-width
// katakana whose bytes are valid UTF-8 (ﾅｹ is Ź) and, elsewhere, one
// `partner`: 0 a katakana ァ-ミ, 1 a full-width capital, 2 a symbol or bracket
// of the first row, 3 a kanji followed by an ASCII letter, 4 a line of one
// to four kana; in the three forms of the row of the pair and a kanji.
// Those whose bytes are valid UTF-8 are not counted.
void BM_UserTextCp932HalfWidthPairAndOther(benchmark::State& state)
{
    const QStringList forms = {QStringLiteral("%1\r\n%2"), QStringLiteral("0\t\"%1\"\t0\t\"A\"\t-50\r\n0\t\"%2\"\t0\t\"V\"\t-30\r\n"),
                               QStringLiteral("var a = \"%1\"; // %2\n")};
    const Cp932Characters& c = Cp932CharactersByKind();
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The characters of code page 932 from `first` to `last`.
    const auto row = [](uint16_t first, uint16_t last) {
        QString characters;
        for (const uint16_t code : DecodableCodes(first, last))
            characters += QChar(ShiftJisCharToUnicode(code));
        return characters;
    };
    // Those whose trail byte is ASCII: ァ-ミ, Ａ-Ｚ, and 、-×.
    const QString katakana = row(0x8340, 0x837E);
    const QString capitals = row(0x8260, 0x8279);
    const QString symbols = row(0x8141, 0x817E);
    const int partnerKind = int(state.range(0));
    Report(state, [&](WrongCount& count) {
        std::mt19937 random(uint32_t(100 + 3 * partnerKind + state.range(1)));
        const QString leads = c.halfWidth.mid(0xC2 - 0xA1);
        const QString trails = c.halfWidth.left(0xBF - 0xA1 + 1);
        for (int i = 0; i < 2000; ++i) {
            const QString pair = QString(PickFrom(leads, random)) + PickFrom(trails, random);
            QString partner;
            switch (partnerKind) {
            case 0: partner = PickFrom(katakana, random); break;
            case 1: partner = PickFrom(capitals, random); break;
            case 2: partner = PickFrom(symbols, random); break;
            case 3: partner = QString(PickFrom(random() % 2 ? c.levelOne : c.levelTwo, random)) + PickFrom(letters, random); break;
            default: partner = RandomList(1 + int(random() % 4), c.kana, random); break;
            }
            CountCp932(forms.at(state.range(1)).arg(pair, partner), count);
        }
    });
}
BENCHMARK(BM_UserTextCp932HalfWidthPairAndOther)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1, 2}})
    ->ArgNames({"partner", "form"})
    ->Iterations(1);

} // namespace
