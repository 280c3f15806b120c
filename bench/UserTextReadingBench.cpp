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
// Not a timing: each benchmark runs once and reports `wrong` files of
// `files`. A code page 932 file is read right when its text comes back as
// written; in the older rows one that happens to be valid UTF-8 is not
// counted, as it was UTF-8 by rule then, so that their figures compare with
// earlier ones. A UTF-8 file is read right when it reads as UTF-8, any
// damage as U+FFFD. Each row runs with the current rule (lastRound:0) and
// with the rule before texts valid both ways were judged (lastRound:1, a
// copy in UserTextReadingLastRule.cpp). KIVREL_BENCH_LIST_WRONG=1 lists the
// files read wrong.

#include "platform/Cp932.h"
#include "platform/Encodings.h"
#include "platform/UserText.h"

#include "UserTextReadingLastRule.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdio>

#include <algorithm>
#include <functional>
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

// Short runs of Japanese from the help pages and string texts: words cut at
// punctuation, and whole lines.
QStringList ProgramTexts()
{
    const QDir resources(QStringLiteral(KIVREL_BENCH_SOURCE_DIR "/../resources"));
    QString all;
    for (const QString& folder : {QStringLiteral("help"), QStringLiteral("strings")}) {
        const QDir dir(resources.filePath(folder));
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                all += QString::fromUtf8(file.readAll()).remove(QRegularExpression(QStringLiteral("<[^>]*>"))) + u'\n';
        }
    }
    return all.split(u'\n');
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

// The rule a benchmark measures: the current one, or last round's.
using UserTextDecoder = QString (*)(const QByteArray&);
UserTextDecoder s_decode = &DecodeUserText;

bool IsValidUtf8(const QByteArray& bytes)
{
    return DecodeUserTextNotingBadBytes(QByteArray("\xEF\xBB\xBF") + bytes).badBytesAt.empty();
}

struct WrongCount {
    int64_t wrong = 0;
    int64_t files = 0;
};

// With KIVREL_BENCH_LIST_WRONG set, each file read wrong is listed on
// standard error: its text, what it read as, and its bytes.
void CountWrong(const QString& text, const QByteArray& bytes, WrongCount& count)
{
    ++count.wrong;
    if (!qEnvironmentVariableIsSet("KIVREL_BENCH_LIST_WRONG"))
        return;
    const auto oneLine = [](QString t) { return t.replace(u'\n', u'|').toUtf8(); };
    fprintf(stderr, "%s -> %s  [%s]\n", oneLine(text).constData(), oneLine(s_decode(bytes)).constData(),
            bytes.toHex(' ').constData());
}

// A code page 932 file is read right when its text comes back as written.
void CountCp932(const QString& text, WrongCount& count)
{
    const QByteArray bytes = Cp932::encode(text).value();
    if (IsValidUtf8(bytes))
        return;
    ++count.files;
    if (s_decode(bytes) != text)
        CountWrong(text, bytes, count);
}

// A code page 932 file whose bytes are valid UTF-8 as well is read right
// when its text comes back as written; other files, and ASCII, which reads
// the same either way, are not counted here.
void CountCp932ValidBothWays(const QString& text, WrongCount& count)
{
    const QByteArray bytes = Cp932::encode(text).value();
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char b) { return uchar(b) < 0x80; });
    if (ascii || !IsValidUtf8(bytes))
        return;
    ++count.files;
    if (s_decode(bytes) != text)
        CountWrong(text, bytes, count);
}

// A damaged UTF-8 file is read right when it reads as UTF-8.
void CountUtf8(const QByteArray& bytes, WrongCount& count)
{
    ++count.files;
    const QString asUtf8 = DecodeUserText(QByteArray("\xEF\xBB\xBF") + bytes);
    if (s_decode(bytes) != asUtf8)
        CountWrong(asUtf8, bytes, count);
}

enum class Damage { StrayAtStart, StrayInMiddle, StrayAtEnd, CutAtStart, CutInMiddle, CutAtEnd };
constexpr Damage kDamages[] = {Damage::StrayAtStart, Damage::StrayInMiddle, Damage::StrayAtEnd,
                               Damage::CutAtStart,   Damage::CutInMiddle,   Damage::CutAtEnd};

// The text in UTF-8 with one stray byte (0x80-0xFF) put in, or with the
// last byte of one of its multi-byte characters taken away; empty when
// there is no such cut to make.
QByteArray Utf8Damaged(const QString& text, Damage damage, std::mt19937& random)
{
    const qsizetype middle = text.size() / 2;
    const auto stray = char(std::uniform_int_distribution<int>(0x80, 0xFF)(random));
    switch (damage) {
    case Damage::StrayAtStart: return stray + text.toUtf8();
    case Damage::StrayInMiddle: return text.left(middle).toUtf8() + stray + text.mid(middle).toUtf8();
    case Damage::StrayAtEnd: return text.toUtf8() + stray;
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

// The rule is the benchmark's argument `ruleArgument`, its last.
void Report(benchmark::State& state, const std::function<void(WrongCount&)>& measure, int ruleArgument = 0)
{
    const int64_t lastRound = state.range(ruleArgument);
    s_decode = lastRound != 0 ? &user_text_last_rule::Decode : &DecodeUserText;
    WrongCount count;
    for (auto _ : state) {
        count = {};
        measure(count);
    }
    state.counters["wrong"] = double(count.wrong);
    state.counters["files"] = double(count.files);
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
    }, 1);
}
BENCHMARK(BM_UserTextCp932RandomLists)->ArgsProduct({{1, 2, 3, 4}, {0, 1}})->ArgNames({"chars", "lastRound"})->Iterations(1);

void BM_UserTextCp932RareBesideCommon(benchmark::State& state)
{
    Report(state, [](WrongCount& count) {
        std::mt19937 random(2);
        for (int i = 0; i < kPairs; ++i)
            CountCp932(RarePair(Cp932CharactersByKind().Common(), random), count);
    });
}
BENCHMARK(BM_UserTextCp932RareBesideCommon)->Arg(0)->Arg(1)->ArgName("lastRound")->Iterations(1);

void BM_UserTextCp932RarePairs(benchmark::State& state)
{
    Report(state, [](WrongCount& count) {
        std::mt19937 random(3);
        for (int i = 0; i < kPairs; ++i)
            CountCp932(RarePair(Cp932CharactersByKind().levelTwo, random), count);
    });
}
BENCHMARK(BM_UserTextCp932RarePairs)->Arg(0)->Arg(1)->ArgName("lastRound")->Iterations(1);

void BM_UserTextCp932SingleCharacters(benchmark::State& state)
{
    Report(state, [](WrongCount& count) {
        for (const QChar ch : Cp932CharactersByKind().All())
            CountCp932(QString(ch), count);
    });
}
BENCHMARK(BM_UserTextCp932SingleCharacters)->Arg(0)->Arg(1)->ArgName("lastRound")->Iterations(1);

void BM_UserTextCp932RealWords(benchmark::State& state)
{
    Report(state, [](WrongCount& count) {
        for (const QString& word : RealWords())
            CountCp932(word, count);
    });
}
BENCHMARK(BM_UserTextCp932RealWords)->Arg(0)->Arg(1)->ArgName("lastRound")->Iterations(1);

void BM_UserTextCp932RealLines(benchmark::State& state)
{
    Report(state, [](WrongCount& count) {
        for (const QString& line : RealLines())
            CountCp932(line, count);
    });
}
BENCHMARK(BM_UserTextCp932RealLines)->Arg(0)->Arg(1)->ArgName("lastRound")->Iterations(1);

void BM_UserTextDamagedUtf8RandomLists(benchmark::State& state)
{
    Report(state, [&state](WrongCount& count) {
        std::mt19937 random(uint32_t(10 + state.range(0)));
        for (int i = 0; i < kRandomFiles / 6; ++i)
            CountUtf8Damaged(RandomList(int(state.range(0)), Cp932CharactersByKind().All(), random), random, count);
    }, 1);
}
BENCHMARK(BM_UserTextDamagedUtf8RandomLists)->ArgsProduct({{1, 2, 3, 4}, {0, 1}})->ArgNames({"chars", "lastRound"})->Iterations(1);

void BM_UserTextDamagedUtf8RareBesideCommon(benchmark::State& state)
{
    Report(state, [](WrongCount& count) {
        std::mt19937 random(20);
        for (int i = 0; i < kPairs / 6; ++i)
            CountUtf8Damaged(RarePair(Cp932CharactersByKind().Common(), random), random, count);
    });
}
BENCHMARK(BM_UserTextDamagedUtf8RareBesideCommon)->Arg(0)->Arg(1)->ArgName("lastRound")->Iterations(1);

void BM_UserTextDamagedUtf8RealWords(benchmark::State& state)
{
    Report(state, [](WrongCount& count) {
        std::mt19937 random(21);
        for (const QString& word : RealWords())
            CountUtf8Damaged(word, random, count);
    });
}
BENCHMARK(BM_UserTextDamagedUtf8RealWords)->Arg(0)->Arg(1)->ArgName("lastRound")->Iterations(1);

void BM_UserTextDamagedUtf8RealLines(benchmark::State& state)
{
    Report(state, [](WrongCount& count) {
        std::mt19937 random(22);
        for (const QString& line : RealLines())
            CountUtf8Damaged(line, random, count);
    });
}
BENCHMARK(BM_UserTextDamagedUtf8RealLines)->Arg(0)->Arg(1)->ArgName("lastRound")->Iterations(1);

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
BENCHMARK(BM_UserTextDamagedUtf8RarePairInMacro)->Arg(0)->Arg(1)->ArgName("lastRound")->Iterations(1);

// The rows of texts whose bytes read both ways.

// Random lists of one to four characters in code page 932, of which the
// few that are valid UTF-8 are counted.
void BM_UserTextCp932ValidUtf8RandomLists(benchmark::State& state)
{
    Report(state, [&state](WrongCount& count) {
        std::mt19937 random(uint32_t(30 + state.range(0)));
        for (int i = 0; i < 10 * kRandomFiles; ++i)
            CountCp932ValidBothWays(RandomList(int(state.range(0)), Cp932CharactersByKind().All(), random), count);
    }, 1);
}
BENCHMARK(BM_UserTextCp932ValidUtf8RandomLists)->ArgsProduct({{2, 3, 4}, {0, 1}})->ArgNames({"chars", "lastRound"})->Iterations(1);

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
BENCHMARK(BM_UserTextCp932ValidUtf8BeforePunctuation)->Arg(0)->Arg(1)->ArgName("lastRound")->Iterations(1);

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
BENCHMARK(BM_UserTextCp932ValidUtf8RealPhrases)->Arg(0)->Arg(1)->ArgName("lastRound")->Iterations(1);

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
    }, 1);
}
BENCHMARK(BM_UserTextUtf8ValidCp932RandomLists)->ArgsProduct({{1, 2, 3, 4}, {0, 1}})->ArgNames({"chars", "lastRound"})->Iterations(1);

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
BENCHMARK(BM_UserTextUtf8LatinWords)->Arg(0)->Arg(1)->ArgName("lastRound")->Iterations(1);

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
                bytes.insert(at, char(std::uniform_int_distribution<int>(0x80, 0xFF)(random)));
            }
            CountUtf8(bytes, count);
        }
    });
}
BENCHMARK(BM_UserTextUtf8AccentedLetterLists)->Arg(0)->Arg(1)->ArgName("lastRound")->Iterations(1);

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
BENCHMARK(BM_UserTextUtf8LoneAccentedLetter)->Arg(0)->Arg(1)->ArgName("lastRound")->Iterations(1);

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
BENCHMARK(BM_UserTextUtf8SymbolWithEachStrayByte)->Arg(0)->Arg(1)->ArgName("lastRound")->Iterations(1);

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
BENCHMARK(BM_UserTextUtf8SingleCharacterWithStrayByte)->Arg(0)->Arg(1)->ArgName("lastRound")->Iterations(1);

} // namespace
