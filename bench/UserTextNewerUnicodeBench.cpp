// How the reader of user text files takes characters newer than the Unicode
// data of an older building machine, and the private use planes: UTF-8 texts
// holding one character that Unicode 15.1, 16.0 or 17.0 added outside the
// emoji and symbol blocks (which count whole), after a kana or a kanji, alone
// and before ASCII; UTF-8 texts holding a code point of the private use area
// of plane 15 or 16 after Japanese; and code page 932 texts whose bytes are
// valid UTF-8 and read as a private use code point of plane 16, which people
// write: those texts read as that UTF-8 by rule, and the row counts them.
// The letters of historic scripts among the added characters (Todhri, Tulu
// Tigalari, Kawi, Egyptian hieroglyphs of extension A, Sidetic, Tangut)
// nobody writes:
// where their text reads whole in code page 932 too, it reads so by rule,
// and the rows of the added characters count those texts.
//
// Not a timing: each benchmark runs once and reports `wrong` files of
// `files`, as the reading benchmark of user text files does.
// KIVREL_BENCH_LIST_WRONG=1 lists the files read wrong.

#include "platform/Encodings.h"

#include "UserTextBenchCounting.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

struct AddedRange {
    char32_t first, last;
};

// What Unicode 15.1 (`unicode` 151), 16.0 (160) and 17.0 (170) added beyond
// 15.0, but the code points of the emoji and symbol blocks of 15.0 and the
// emoji data's pictographs, which counted in use already.
const std::vector<AddedRange>& AddedIn(int unicode)
{
    static const std::vector<AddedRange> k151 = {{0x2FFC, 0x2FFF}, {0x31EF, 0x31EF}, {0x2EBF0, 0x2EE5D}};
    static const std::vector<AddedRange> k160 = {
        {0x897, 0x897},       {0x1B4E, 0x1B4F},     {0x1B7F, 0x1B7F},     {0x1C89, 0x1C8A},     {0x2427, 0x2429},
        {0x31E4, 0x31E5},     {0xA7CB, 0xA7CD},     {0xA7DA, 0xA7DC},     {0x105C0, 0x105F3},   {0x10D40, 0x10D65},
        {0x10D69, 0x10D85},   {0x10D8E, 0x10D8F},   {0x10EC2, 0x10EC4},   {0x10EFC, 0x10EFC},   {0x11380, 0x11389},
        {0x1138B, 0x1138B},   {0x1138E, 0x1138E},   {0x11390, 0x113B5},   {0x113B7, 0x113C0},   {0x113C2, 0x113C2},
        {0x113C5, 0x113C5},   {0x113C7, 0x113CA},   {0x113CC, 0x113D5},   {0x113D7, 0x113D8},   {0x113E1, 0x113E2},
        {0x116D0, 0x116E3},   {0x11BC0, 0x11BE1},   {0x11BF0, 0x11BF9},   {0x11F5A, 0x11F5A},   {0x13460, 0x143FA},
        {0x16100, 0x16139},   {0x16D40, 0x16D79},   {0x18CFF, 0x18CFF},   {0x1CC00, 0x1CCF9},   {0x1CD00, 0x1CEB3},
        {0x1E5D0, 0x1E5FA},   {0x1E5FF, 0x1E5FF}};
    static const std::vector<AddedRange> k170 = {
        {0x88F, 0x88F},       {0xC5C, 0xC5C},       {0xCDC, 0xCDC},       {0x1ACF, 0x1ADD},     {0x1AE0, 0x1AEB},
        {0xA7CE, 0xA7CF},     {0xA7D2, 0xA7D2},     {0xA7D4, 0xA7D4},     {0xA7F1, 0xA7F1},     {0xFBC3, 0xFBD2},
        {0xFD90, 0xFD91},     {0xFDC8, 0xFDCE},     {0x10940, 0x10959},   {0x10EC5, 0x10EC7},   {0x10ED0, 0x10ED8},
        {0x10EFA, 0x10EFB},   {0x11B60, 0x11B67},   {0x11DB0, 0x11DDB},   {0x11DE0, 0x11DE9},   {0x16EA0, 0x16EB8},
        {0x16EBB, 0x16ED3},   {0x16FF2, 0x16FF6},   {0x187F8, 0x187FF},   {0x18D09, 0x18D1E},   {0x18D80, 0x18DF2},
        {0x1CCFA, 0x1CCFC},   {0x1CEBA, 0x1CED0},   {0x1CEE0, 0x1CEF0},   {0x1E6C0, 0x1E6DE},   {0x1E6E0, 0x1E6F5},
        {0x1E6FE, 0x1E6FF},   {0x2B73A, 0x2B73F},   {0x2CEA2, 0x2CEAD},   {0x323B0, 0x33479}};
    return unicode == 151 ? k151 : unicode == 160 ? k160 : k170;
}

// The kana, and the kanji of JIS level 1: what a character follows in a Japanese line.
struct JapaneseBefore {
    QString kana, kanji;
};

const JapaneseBefore& KanaAndKanji()
{
    static const JapaneseBefore characters = [] {
        JapaneseBefore found;
        for (char16_t u = u'ぁ'; u <= u'ん'; ++u)
            found.kana += QChar(u);
        for (char16_t u = u'ァ'; u <= u'ヶ'; ++u)
            found.kana += QChar(u);
        for (uint16_t code = 0x889F; code <= 0x9872; ++code)
            if (const uint16_t unicode = ShiftJisCharToUnicode(code); unicode >= 0x4E00 && unicode <= 0x9FFF)
                found.kanji += QChar(unicode);
        return found;
    }();
    return characters;
}

QChar SeededFrom(const QString& pool, std::mt19937& random)
{
    return pool.at(qsizetype(random() % uint32_t(pool.size())));
}

QString OneCharacter(char32_t code)
{
    return QString::fromUcs4(&code, 1);
}

// Each added character after a seeded kana and after a seeded kanji, alone
// (`ascii` 0) or before four seeded printable ASCII characters in turn (1),
// as in よ𐗋 or 東ꟛA.
void BM_UserTextUtf8NewerCharactersAfterJapanese(benchmark::State& state)
{
    const int unicode = int(state.range(0));
    const bool beforeAscii = state.range(1) != 0;
    Report(state, [&](WrongCount& count) {
        std::mt19937 random(uint32_t(90 + unicode));
        for (const AddedRange& range : AddedIn(unicode))
            for (char32_t code = range.first; code <= range.last; ++code)
                for (const QString* pool : {&KanaAndKanji().kana, &KanaAndKanji().kanji}) {
                    const QString text = SeededFrom(*pool, random) + OneCharacter(code);
                    if (!beforeAscii) {
                        CountUtf8(text.toUtf8(), count);
                        continue;
                    }
                    for (int i = 0; i < 4; ++i)
                        CountUtf8((text + QChar(char16_t(0x21 + random() % 94))).toUtf8(), count);
                }
    });
}
BENCHMARK(BM_UserTextUtf8NewerCharactersAfterJapanese)
    ->ArgsProduct({{151, 160, 170}, {0, 1}})
    ->ArgNames({"unicode", "ascii"})
    ->Iterations(1);

// 1,200 seeded private use code points of plane 15 or 16 (the gaiji of fonts
// beyond the basic plane's area) after a seeded kana or kanji, each bare,
// before an ASCII letter and as the text of a kerning row: 3,600 texts.
void BM_UserTextUtf8SupplementaryPrivateUseAfterJapanese(benchmark::State& state)
{
    const char32_t plane = char32_t(state.range(0)) << 16;
    const QStringList forms = {QStringLiteral("%1"), QStringLiteral("%1A"), QStringLiteral("0\t%1\t0\tA\t-50\r\n")};
    Report(state, [&](WrongCount& count) {
        std::mt19937 random(uint32_t(state.range(0)));
        for (int i = 0; i < 1200; ++i) {
            // U+xFFFE and U+xFFFF are noncharacters, not private use.
            const char32_t gaiji = plane + random() % 0xFFFE;
            const QString& pool = random() % 2 ? KanaAndKanji().kana : KanaAndKanji().kanji;
            const QString japanese = SeededFrom(pool, random) + OneCharacter(gaiji);
            for (const QString& form : forms)
                CountUtf8(form.arg(japanese).toUtf8(), count);
        }
    });
}
BENCHMARK(BM_UserTextUtf8SupplementaryPrivateUseAfterJapanese)->DenseRange(15, 16)->ArgName("plane")->Iterations(1);

// The code page 932 character at `code` when it is one of JIS X 0208 or the
// NEC row; 0 when not.
char16_t JisCharacter(uint16_t code)
{
    const uint16_t unicode = code <= 0xEAA4 ? ShiftJisCharToUnicode(code) : 0;
    return unicode >= 0x80 ? char16_t(unicode) : 0;
}

// 3,000 seeded code page 932 texts of four JIS characters whose bytes are
// valid UTF-8 holding a private use code point of plane 16: a level-2 kanji
// (E1-EA and a byte 80-BF) and a kanji ending in F4 give a UTF-8 character
// and the lead byte F4, a symbol, kana or kanji of lead byte 81-8F and trail
// byte 80-BF and a character of lead 81-9F and an ASCII trail byte give the
// rest. Plane 15 (F3 B0-BF) no whole code page 932 text forms: B0-BF after a
// trail byte are half-width katakana.
void BM_UserTextCp932ValidUtf8AsPlane16PrivateUse(benchmark::State& state)
{
    Report(state, [](WrongCount& count) {
        std::mt19937 random(95);
        const auto pick = [&random](uint16_t leadFirst, uint16_t leadLast, uint16_t trailFirst, uint16_t trailLast) {
            for (;;) {
                const auto lead = uint16_t(leadFirst + random() % (leadLast - leadFirst + 1));
                const auto trail = uint16_t(trailFirst + random() % (trailLast - trailFirst + 1));
                if (const char16_t ch = JisCharacter(uint16_t(lead << 8 | trail)))
                    return QChar(ch);
            }
        };
        for (int i = 0; i < 3000; ++i) {
            const QString text = QString(pick(0xE1, 0xEA, 0x80, 0xBF)) + pick(0x88, 0x9F, 0xF4, 0xF4) +
                                 pick(0x81, 0x8F, 0x80, 0xBF) + pick(0x81, 0x9F, 0x40, 0x7E);
            CountCp932ValidBothWays(text, count);
        }
    });
}
BENCHMARK(BM_UserTextCp932ValidUtf8AsPlane16PrivateUse)->Iterations(1);

} // namespace
