#pragma once
// The exhaustive sweep of the reader of user text files: every character,
// not chosen examples. It takes the reader as a function, so that a side
// program can run the same sweep over the reader of an older build.
//
// UTF-8: every code point beyond ASCII in use (assigned by the newest
// Unicode data, the emoji blocks whole and the three private use areas), in
// each form a user's file holds it in. A text is read wrong when it does not
// come back as UTF-8; the count is kept per Unicode block and per class: the
// characters people write (ideographs beyond the basic plane, kana of every
// block, Hangul, mathematical letters, symbols and emoji beyond the basic
// plane, private use), which must never give way, and the rest, where code
// page 932 wins by rule when the character is one nobody writes (a control,
// a letter of a historic script, a rare ideograph glued to an ASCII letter,
// a phonetic letter beside a kanji) and the code page 932 reading is whole.
//
// Code page 932: every double-byte character directly before each kana, a
// sample of kanji, every symbol of row 1, full-width letters and digits,
// Greek and Cyrillic, and ASCII, as a pair, a kerning row and a `Font` line.
// A text is read wrong when it does not come back as written; those wrong
// whose bytes are valid UTF-8 reading as characters people write (nothing
// nobody writes) are counted apart: there UTF-8 stands by rule.

#include "platform/AssignedCodes.h"
#include "platform/Cp932.h"
#include "platform/Encodings.h"
#include "platform/HistoricScripts.h"

#include "UnicodeBlocks.h"
#include "common/UserTextForms.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

using UserTextDecoder = QString (*)(const QByteArray&);

namespace usertextsweep {

// The written class of a code point; -1 for the rest.
inline int WrittenClassOf(char32_t code)
{
    const auto& classes = UserTextWrittenClasses();
    for (size_t i = 0; i < classes.size(); ++i)
        for (const UserTextCodeRange& r : classes[i].ranges)
            if (code >= r.first && code <= r.last)
                return int(i);
    return -1;
}

inline const char* BlockOf(char32_t code)
{
    for (const UnicodeBlock& b : kUnicodeBlocks)
        if (code >= b.first && code <= b.last)
            return b.name;
    return "No block";
}

constexpr int kUtf8Forms = kUserTextForms;
inline const char* const kUtf8FormNames[kUtf8Forms] = {
    "alone", "var s = \"X\";", "before ASCII", "twice", "after a kana", "after a word", "after a word, before ASCII",
    "kerning row with a kana"};

struct Utf8Sweep {
    // Wrong texts of each form: the written classes, then the rest.
    std::array<std::vector<int64_t>, kUtf8Forms> writtenWrong;
    std::array<int64_t, kUtf8Forms> otherWrong{};
    std::array<int64_t, kUtf8Forms> files{};
    // Wrong texts and texts per block, all forms.
    std::map<std::string, std::pair<int64_t, int64_t>> perBlock;
};

// Every code point the sweep takes: beyond ASCII, in use, no surrogate.
template <typename Each>
void ForEachSweptCode(Each each)
{
    for (char32_t code = 0x80; code <= 0x10FFFD; ++code) {
        if ((code >= 0xD800 && code <= 0xDFFF) || !IsCodeInUse(code))
            continue;
        each(code);
    }
}

inline Utf8Sweep SweepUtf8(UserTextDecoder decode)
{
    Utf8Sweep sweep;
    for (auto& w : sweep.writtenWrong)
        w.assign(UserTextWrittenClasses().size(), 0);
    ForEachSweptCode([&](char32_t code) {
        const int written = WrittenClassOf(code);
        auto& block = sweep.perBlock[BlockOf(code)];
        const auto texts = UserTextFormsOf(code);
        for (int form = 0; form < kUtf8Forms; ++form) {
            const QString& text = texts[size_t(form)];
            ++sweep.files[form];
            ++block.second;
            if (decode(text.toUtf8()) == text)
                continue;
            ++block.first;
            if (written >= 0)
                ++sweep.writtenWrong[form][size_t(written)];
            else
                ++sweep.otherWrong[form];
        }
    });
    return sweep;
}

// The code page 932 double-byte characters by row class, and the partners.
struct Cp932Class {
    const char* name;
    std::vector<uint16_t> codes;
};

inline std::vector<uint16_t> DecodableCodes(uint16_t first, uint16_t last)
{
    std::vector<uint16_t> codes;
    for (uint32_t code = first; code <= last; ++code)
        if (Cp932::isLeadByte(uchar(code >> 8)) && ShiftJisCharToUnicode(uint16_t(code)) >= 0x80)
            codes.push_back(uint16_t(code));
    return codes;
}

inline std::vector<Cp932Class> Cp932Rows()
{
    std::vector<uint16_t> jisNonKanji = DecodableCodes(0x8140, 0x84FC);
    return {
        {"JIS X 0208 symbols, letters, kana", jisNonKanji},
        {"JIS X 0208 level 1", DecodableCodes(0x889F, 0x9872)},
        {"JIS X 0208 level 2", [] {
             auto codes = DecodableCodes(0x989F, 0x9FFC);
             const auto more = DecodableCodes(0xE040, 0xEAA4);
             codes.insert(codes.end(), more.begin(), more.end());
             return codes;
         }()},
        {"NEC row 13", DecodableCodes(0x8740, 0x879C)},
        {"NEC-selected IBM (ED, EE)", DecodableCodes(0xED40, 0xEEFC)},
        {"IBM (FA-FC)", DecodableCodes(0xFA40, 0xFC4B)},
        {"gaiji (F040-F9FC)", DecodableCodes(0xF040, 0xF9FC)},
    };
}

struct Cp932Partners {
    const char* name;
    std::vector<QByteArray> bytes;
};

inline std::vector<Cp932Partners> Cp932PartnerClasses()
{
    const auto asBytes = [](const std::vector<uint16_t>& codes, size_t step) {
        std::vector<QByteArray> out;
        for (size_t i = 0; i < codes.size(); i += step)
            out.push_back(QByteArray(1, char(codes[i] >> 8)) + char(codes[i] & 0xFF));
        return out;
    };
    std::vector<QByteArray> ascii;
    for (char c = 0x21; c <= 0x7E; ++c)
        ascii.push_back(QByteArray(1, c));
    auto hiragana = DecodableCodes(0x829F, 0x82F1);
    const auto katakana = DecodableCodes(0x8340, 0x8396);
    hiragana.insert(hiragana.end(), katakana.begin(), katakana.end());
    auto greek = DecodableCodes(0x839F, 0x83D6);
    const auto cyrillic = DecodableCodes(0x8440, 0x8491);
    greek.insert(greek.end(), cyrillic.begin(), cyrillic.end());
    auto kanji = asBytes(DecodableCodes(0x889F, 0x9872), 150);
    const auto level2 = asBytes(DecodableCodes(0x989F, 0xEAA4), 150);
    kanji.insert(kanji.end(), level2.begin(), level2.end());
    return {
        {"kana", asBytes(hiragana, 1)},
        {"kanji (a sample of levels 1 and 2)", kanji},
        {"row 1 symbols", asBytes(DecodableCodes(0x8140, 0x81FC), 1)},
        {"full-width letters and digits", asBytes(DecodableCodes(0x824F, 0x829A), 1)},
        {"Greek and Cyrillic", asBytes(greek, 1)},
        {"ASCII", ascii},
    };
}

constexpr int kCp932Forms = 3;
inline const char* const kCp932FormNames[kCp932Forms] = {"pair", "kerning row", "Font line"};

inline QByteArray Cp932Form(const QByteArray& pair, int form)
{
    switch (form) {
    case 0: return pair;
    case 1: return "0\t\"" + pair + "\"\t0\t\"A\"\t-50\r\n";
    default: return "Font " + pair + "\r\n";
    }
}

// Whether the UTF-8 reading holds a character nobody writes by the newest
// data: a control, an unassigned code point, a letter of a historic script.
inline bool HoldsWhatNobodyWrites(const QString& text)
{
    const QList<uint> codes = text.toUcs4();
    for (const uint c : codes)
        if ((c >= 0x80 && c <= 0x9F) || (c < 0x20 && c != '\t' && c != '\r' && c != '\n') || !IsCodeInUse(c) ||
            IsOfHistoricScript(c))
            return true;
    return false;
}

inline bool IsValidUtf8Bytes(const QByteArray& bytes)
{
    const QString text = QString::fromUtf8(bytes);
    return text.toUtf8() == bytes && !text.contains(QChar(QChar::ReplacementCharacter));
}

struct Cp932Cell {
    int64_t files = 0;
    int64_t wrong = 0;
    // Wrong, but valid UTF-8 reading as characters people write: UTF-8 stands by rule.
    int64_t wrongWrittenUtf8 = 0;
};

// Cells by row class, partner class and form.
using Cp932Sweep = std::vector<std::vector<std::array<Cp932Cell, kCp932Forms>>>;

inline Cp932Sweep SweepCp932(UserTextDecoder decode, const std::vector<Cp932Class>& rows,
                             const std::vector<Cp932Partners>& partners)
{
    Cp932Sweep sweep(rows.size(), std::vector<std::array<Cp932Cell, kCp932Forms>>(partners.size()));
    for (size_t r = 0; r < rows.size(); ++r)
        for (const uint16_t code : rows[r].codes) {
            const QByteArray lead = QByteArray(1, char(code >> 8)) + char(code & 0xFF);
            for (size_t p = 0; p < partners.size(); ++p)
                for (const QByteArray& partner : partners[p].bytes)
                    for (int form = 0; form < kCp932Forms; ++form) {
                        const QByteArray bytes = Cp932Form(lead + partner, form);
                        Cp932Cell& cell = sweep[r][p][size_t(form)];
                        ++cell.files;
                        const QString read = decode(bytes);
                        if (read == Cp932::decodeLenient(bytes))
                            continue;
                        ++cell.wrong;
                        if (IsValidUtf8Bytes(bytes) && read == QString::fromUtf8(bytes) && !HoldsWhatNobodyWrites(read))
                            ++cell.wrongWrittenUtf8;
                    }
        }
    return sweep;
}

// The runs of Japanese text of the corpus: its pages without markup, cut at
// line ends.
inline const QStringList& CorpusRuns()
{
    static const QStringList runs = [] {
        QStringList found;
        const QDir dir(QStringLiteral("/usr/share/doc/debian-policy/ja/policy.html"));
        const QRegularExpression japanese(QStringLiteral("[^\\x00-\\x1F<>]*[\\x{3041}-\\x{30FF}\\x{4E00}-\\x{9FFF}][^\\x00-\\x1F<>]*"));
        for (const QString& name : dir.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString page = QString::fromUtf8(file.readAll()).remove(QRegularExpression(QStringLiteral("<[^>]*>")));
            for (auto it = japanese.globalMatch(page); it.hasNext();) {
                const QString run = it.next().captured().trimmed();
                if (run.size() >= 1 && Cp932::encode(run).has_value())
                    found.append(run);
            }
        }
        return found;
    }();
    return runs;
}

// The lengths of the texts cut: 1-5, 6-20, 21-100 and 101-400 characters.
inline constexpr int kLengthFirst[] = {1, 6, 21, 101};
inline constexpr int kLengthLast[] = {5, 20, 100, 400};

// A text of the length class cut from the corpus, with one character put in
// at a seeded place: a supplementary ideograph (UTF-8 only), a gaiji of this
// program, or a rare kanji (JIS level 2 or an IBM extension kanji).
inline QString CutWithOneCharacter(int lengthClass, int inserted, std::mt19937& random)
{
    const QStringList& runs = CorpusRuns();
    QString text;
    const int length = kLengthFirst[lengthClass] +
                       int(random() % uint32_t(kLengthLast[lengthClass] - kLengthFirst[lengthClass] + 1));
    while (text.size() < length) {
        const QString& run = runs.at(qsizetype(random() % uint32_t(runs.size())));
        text += run.mid(qsizetype(random() % uint32_t(run.size())));
        if (text.size() < length)
            text += u'\n';
    }
    text.truncate(length);
    if (text.back().isHighSurrogate())
        text.chop(1);
    QString one;
    switch (inserted) {
    case 0: {
        char32_t code = 0;
        do
            code = 0x20000 + random() % 0xA6E0;
        while (!IsCodeInUse(code));
        one = QString::fromUcs4(&code, 1);
        break;
    }
    case 1: one = QChar(char16_t(0xE000 + random() % 0x758)); break;
    default: {
        uint16_t unicode = 0;
        do {
            const uint16_t sjis = random() % 2 ? uint16_t(0xE040 + random() % 0xA65) : uint16_t(0xFA40 + random() % 0x20C);
            unicode = ShiftJisCharToUnicode(sjis);
        } while (unicode < 0x4E00);
        one = QChar(unicode);
        break;
    }
    }
    qsizetype at = qsizetype(random() % uint32_t(text.size() + 1));
    if (at > 0 && at < text.size() && text.at(at).isLowSurrogate())
        --at;
    return text.insert(at, one);
}

// A sweep's result for one build, and its column's name.
template <typename Result>
struct Column {
    std::string build;
    Result result;
};

// The wrong counts of the UTF-8 sweep, one column a build: by form and
// class, then by block wherever any build reads a text of the block wrong.
inline void PrintUtf8Sweep(const std::vector<Column<Utf8Sweep>>& columns)
{
    const auto header = [&](const char* first) {
        printf("%-82s", first);
        for (const auto& c : columns)
            printf(" %14s", c.build.c_str());
        printf("\n");
    };
    header("UTF-8 sweep: wrong of texts, by form and class");
    for (int form = 0; form < kUtf8Forms; ++form) {
        printf("%s (%lld texts)\n", kUtf8FormNames[form], static_cast<long long>(columns.front().result.files[size_t(form)]));
        for (size_t k = 0; k < UserTextWrittenClasses().size(); ++k) {
            printf("  %-80s", UserTextWrittenClasses()[k].label);
            for (const auto& c : columns)
                printf(" %14lld", static_cast<long long>(c.result.writtenWrong[size_t(form)][k]));
            printf("\n");
        }
        printf("  %-80s", "other characters");
        for (const auto& c : columns)
            printf(" %14lld", static_cast<long long>(c.result.otherWrong[size_t(form)]));
        printf("\n");
    }
    header("UTF-8 sweep: wrong of texts, by block (all forms)");
    for (const auto& [block, counts] : columns.front().result.perBlock) {
        bool any = false;
        for (const auto& c : columns)
            any |= c.result.perBlock.at(block).first > 0;
        if (!any)
            continue;
        printf("  %-80s", (block + " (" + std::to_string(counts.second) + ")").c_str());
        for (const auto& c : columns)
            printf(" %14lld", static_cast<long long>(c.result.perBlock.at(block).first));
        printf("\n");
    }
}

// The wrong counts of the code page 932 sweep, by row class, partner class
// and form, as wrong/UTF-8 stands: the second the texts among the wrong ones
// whose bytes are UTF-8 reading as characters people write.
inline void PrintCp932Sweep(const std::vector<Cp932Class>& rows, const std::vector<Cp932Partners>& partners,
                            const std::vector<Column<Cp932Sweep>>& columns)
{
    printf("%-60s", "Code page 932 sweep: wrong (of them UTF-8 by rule)");
    for (const auto& c : columns)
        printf(" %20s", c.build.c_str());
    printf("\n");
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t p = 0; p < partners.size(); ++p)
            for (int form = 0; form < kCp932Forms; ++form) {
                const std::string label = std::string(rows[r].name) + " / " + partners[p].name + " / " + kCp932FormNames[form] +
                                          " (" + std::to_string(columns.front().result[r][p][size_t(form)].files) + ")";
                printf("  %-58s", label.c_str());
                for (const auto& c : columns) {
                    const Cp932Cell& cell = c.result[r][p][size_t(form)];
                    const std::string v = std::to_string(cell.wrong) + " (" + std::to_string(cell.wrongWrittenUtf8) + ")";
                    printf(" %20s", v.c_str());
                }
                printf("\n");
            }
}

} // namespace usertextsweep
