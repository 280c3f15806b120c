// The reader's choice of encoding for files without a byte-order mark as it
// stood when both readings were weighed for every text holding a character
// code page 932 cannot encode, by the letters and symbols beside each other;
// kept so that the reading benchmark measures it beside the current rule and
// the one before it on the same inputs.

#include "UserTextReadingOnMainRule.h"

#include "platform/Cp932.h"
#include "platform/Encodings.h"
#include "platform/UserText.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace user_text_on_main_rule {

// One UTF-8 sequence: its code point when valid; when not, `length` is its
// longest valid beginning (at least one byte), which becomes one U+FFFD, and
// `code` what that beginning gives, `missing` bytes short.
struct UserTextUtf8Sequence {
    char32_t code = 0;
    int length = 1;
    bool valid = false;
    int missing = 0;
};

UserTextUtf8Sequence UserTextUtf8SequenceAt(const uchar* bytes, qsizetype left)
{
    const uchar lead = bytes[0];
    if (lead < 0x80)
        return {lead, 1, true};
    // The ranges of the second byte shut out overlong forms, encoded
    // surrogates and code points past U+10FFFF.
    int following = 0;
    uchar low = 0x80, high = 0xBF;
    char32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        following = 1;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        following = 2;
        code = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        following = 3;
        code = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {};
    }
    int length = 1;
    for (int i = 0; i < following; ++i, ++length) {
        if (length >= left)
            return {code, length, false, following - i};
        const uchar next = bytes[length];
        if (next < (i == 0 ? low : 0x80) || next > (i == 0 ? high : 0xBF))
            return {code, length, false, following - i};
        code = code << 6 | (next & 0x3F);
    }
    return {code, length, true};
}

// What one character adds to how Japanese a reading looks.
constexpr int kUndecodableScore = -3;
constexpr int kForeignScore = -2;        // controls, letters and blocks Japanese text does not use
constexpr int kUtf8JisLetterScore = 2;   // Greek and Cyrillic of JIS: a list may hold a whole row of them
// Kana and Japanese punctuation (U+3000-U+30FF) are E3 80-83 xx in UTF-8.
// Code page 932 text forms them only from the four kanji E380-E383, or from
// a character ending in E3 before a symbol or a kana: far more seldom than a
// kanji, which any level-2 kanji before a common character may form.
// The symbols of JIS (U+2000-U+2FFF: punctuation, arrows, mathematical signs,
// box drawing) are as seldom formed: only by the 64 kanji E280-E2BF, and
// most code points of that block are no JIS character.
constexpr int kUtf8KanaOrSymbolScore = 7;
constexpr int kUtf8JisCharacterScore = 4;
constexpr int kUtf8OtherJisScore = 2;    // half-width katakana and the private use area in three bytes
constexpr int kUtf8NearJapaneseScore = 1;
// A letter of an alphabet inside a word (café, Dvořák, Ωμέγα, a list of such
// letters). Code page 932 forms these letters from half-width katakana
// pairs, which its own reading then holds beside Latin letters.
constexpr int kUtf8WordLetterScore = 3;
constexpr int kCp932CommonScore = 1;
constexpr int kCp932PrivateUseScore = -2;
// UTF-8 read as code page 932 puts its continuation bytes A1-BF, as
// half-width katakana, between kanji; Japanese lists seldom mix the widths.
constexpr int kCp932MixedWidthScore = -2;
// UTF-8 Latin text read as code page 932 puts half-width katakana inside
// Latin words ("cafﾃｩ").
constexpr int kCp932HalfWidthBesideLatinScore = -2;
// A UTF-8 reading with undecodable bytes wins over a code page 932 reading
// without any only when it leads by this much: on a tie or near-tie in a
// short text, one chance UTF-8 kanji beside a bad byte is no evidence.
constexpr int kCleanReadingLead = 2;

// The last code of JIS level-1 kanji: below it lie the kana, symbols,
// Latin, Greek and Cyrillic rows and level 1 itself, what Japanese text
// mostly consists of.
constexpr uint16_t kLastCommonShiftJis = 0x9872;

bool IsUserTextLineControl(char32_t code)
{
    return code == u'\t' || code == u'\n' || code == u'\r' || code == u'\f';
}

int UserTextAsciiScore(char32_t code)
{
    return code < 0x20 && !IsUserTextLineControl(code) ? kForeignScore : 0;
}

bool IsJisGreekOrCyrillic(char32_t code)
{
    const bool greek = (code >= 0x0391 && code <= 0x03A9 && code != 0x03A2) ||
                       (code >= 0x03B1 && code <= 0x03C9 && code != 0x03C2);
    const bool cyrillic = (code >= 0x0410 && code <= 0x044F) || code == 0x0401 || code == 0x0451;
    return greek || cyrillic;
}

// Two-byte UTF-8: Latin-1 to U+07FF, where Japanese text has only a few symbols.
int Utf8TwoByteScore(char32_t code)
{
    if (QStringView(u"§¨°±´¶×÷").contains(QChar(char16_t(code))))
        return 0;
    return IsJisGreekOrCyrillic(code) ? kUtf8JisLetterScore : kForeignScore;
}

// Whether any code point from `first` to `last` lies in the blocks of
// Japanese text (those of code page 932 and beyond it: other kanji, kana and
// symbols, variation selectors).
bool NearJapaneseOverlaps(char32_t first, char32_t last)
{
    struct Range {
        char32_t first, last;
    };
    static constexpr Range kRanges[] = {
        {0x2010, 0x203F}, {0x2100, 0x214F}, {0x2160, 0x217F}, {0x2190, 0x23FF}, {0x2460, 0x24FF},
        {0x2500, 0x27BF}, {0x3000, 0x30FF}, {0x31F0, 0x33FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF},
        {0xF900, 0xFAFF}, {0xFE00, 0xFE0F}, {0xFF01, 0xFFEF}, {0x20000, 0x3FFFF}, {0xE0100, 0xE01EF},
    };
    return std::any_of(std::begin(kRanges), std::end(kRanges),
                       [first, last](const Range& r) { return first <= r.last && last >= r.first; });
}

bool IsNearJapanese(char32_t code)
{
    return NearJapaneseOverlaps(code, code);
}

bool IsCp932PrivateUse(uint16_t code)
{
    return code >= 0xF040 && code <= 0xF9FC;
}

// Three- and four-byte UTF-8: the code points of Japanese text, which code
// page 932 text forms only by chance. A rare kanji weighs as much as a
// common one: code page 932 text forms either from the same byte pairs.
// `next` is the byte after the sequence (-1 at the end).
int Utf8LongSequenceScore(char32_t code, int length, int next)
{
    uint16_t shiftJis = 0;
    const int jisBytes = UnicodeCharToShiftJis(code, shiftJis);
    if (jisBytes == 2 && !IsCp932PrivateUse(shiftJis))
        return code >= 0x2000 && code <= 0x30FF ? kUtf8KanaOrSymbolScore : kUtf8JisCharacterScore;
    if (jisBytes > 0)
        return kUtf8OtherJisScore;
    if (!IsNearJapanese(code))
        return kForeignScore;
    // Kanji beyond the basic plane and ideographic variation selectors are
    // four bytes no code page 932 text forms.
    if (length == 4)
        return kUtf8JisCharacterScore;
    // A rare kanji of code page 932 and the next character, whose lead byte
    // 81-9F ends the sequence, read as a kanji or symbol outside code page
    // 932 before that character's trail byte: a Latin letter or one of
    // @[\]^_`{|}~, which Japanese text seldom puts right after one.
    return next >= 0x40 && next <= 0x7E ? kForeignScore : kUtf8NearJapaneseScore;
}

// A bad sequence. One cut short of a character that could only have been
// of a block Japanese text does not use (Yi, Hangul, the private use area)
// is no damaged Japanese: code page 932 forms it from a rare kanji and a
// character's lead byte.
int Utf8BadSequenceScore(const UserTextUtf8Sequence& sequence)
{
    if (sequence.length < 2)
        return kUndecodableScore;
    const int missingBits = 6 * sequence.missing;
    const char32_t first = sequence.code << missingBits;
    const char32_t last = first | ((char32_t(1) << missingBits) - 1);
    return NearJapaneseOverlaps(first, last) ? kUndecodableScore : kUndecodableScore + kForeignScore;
}

// What a UTF-8 sequence reads as, for the score of a letter of an alphabet
// written in two bytes (accented Latin, Greek, Cyrillic, Hebrew...), which
// depends on its neighbours: for a letter, its script too.
enum class Utf8Kind : uint8_t { Letter, AsciiOther, Wide, Bad, Other };
struct Utf8Neighbour {
    Utf8Kind kind = Utf8Kind::Other;
    uint8_t script = QChar::Script_Unknown; // a QChar::Script
};

bool IsUserTextAsciiLetter(char32_t code)
{
    return (code >= u'A' && code <= u'Z') || (code >= u'a' && code <= u'z');
}

// The letters of alphabets in two-byte UTF-8, and Vietnamese (Latin
// Extended Additional) in three.
bool IsAlphabetWordLetter(const UserTextUtf8Sequence& sequence)
{
    if (sequence.length == 2)
        return QChar::isLetter(sequence.code);
    return sequence.length == 3 && sequence.code >= 0x1E00 && sequence.code <= 0x1EFF;
}

Utf8Neighbour Utf8NeighbourOf(const UserTextUtf8Sequence& sequence)
{
    if (!sequence.valid)
        return {Utf8Kind::Bad};
    if (sequence.length == 1)
        return IsUserTextAsciiLetter(sequence.code) ? Utf8Neighbour{Utf8Kind::Letter, QChar::Script_Latin}
                                                    : Utf8Neighbour{Utf8Kind::AsciiOther};
    if (IsAlphabetWordLetter(sequence))
        return {Utf8Kind::Letter, uint8_t(QChar::script(sequence.code))};
    return {sequence.length == 2 ? Utf8Kind::Other : Utf8Kind::Wide};
}

// What each sequence of the bytes reads as; taken only for texts that hold
// letters of alphabets, as it costs a second pass.
std::vector<Utf8Neighbour> Utf8NeighboursOf(const QByteArray& bytes)
{
    std::vector<Utf8Neighbour> neighbours;
    neighbours.reserve(size_t(bytes.size()));
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    for (qsizetype at = 0; at < bytes.size();) {
        const UserTextUtf8Sequence sequence = UserTextUtf8SequenceAt(data + at, bytes.size() - at);
        at += sequence.length;
        neighbours.push_back(Utf8NeighbourOf(sequence));
    }
    return neighbours;
}

// Whether the nearest character from `at` on one side (`step` -1 or 1),
// past ASCII digits, blanks, punctuation and line ends, and past bad bytes
// (a stray byte inside a word leaves it a word), is a letter of its script.
bool WordLetterNear(const std::vector<Utf8Neighbour>& neighbours, qsizetype at, int step)
{
    const uint8_t script = neighbours[at].script;
    for (at += step; at >= 0 && at < qsizetype(neighbours.size()); at += step) {
        const Utf8Kind kind = neighbours[at].kind;
        if (kind != Utf8Kind::AsciiOther && kind != Utf8Kind::Bad)
            return kind == Utf8Kind::Letter && neighbours[at].script == script;
    }
    return false;
}

// A letter of an alphabet is a word's when a letter of its script is its
// nearest character on either side (café, Ωμέγα, a list row
// "0<TAB>é<TAB>0<TAB>A"); right beside a kanji or kana, or with no such
// letter near, it is what code page 932 forms from two half-width katakana
// (ﾃｽ reads as ý). The letters of JIS (Greek, Cyrillic) score as such in
// any place.
int Utf8WordLetterScore(const std::vector<Utf8Neighbour>& neighbours, qsizetype at, char32_t code)
{
    const auto wideAt = [&neighbours](qsizetype i) {
        return i >= 0 && i < qsizetype(neighbours.size()) && neighbours[i].kind == Utf8Kind::Wide;
    };
    if (IsJisGreekOrCyrillic(code))
        return kUtf8JisLetterScore;
    if (wideAt(at - 1) || wideAt(at + 1))
        return kForeignScore;
    return WordLetterNear(neighbours, at, -1) || WordLetterNear(neighbours, at, 1) ? kUtf8WordLetterScore
                                                                                   : kForeignScore;
}

// The score of a sequence whose neighbours do not count; `next` is the byte
// after it (-1 at the end).
int Utf8SequenceScore(const UserTextUtf8Sequence& sequence, int next)
{
    if (!sequence.valid)
        return Utf8BadSequenceScore(sequence);
    switch (sequence.length) {
    case 1: return UserTextAsciiScore(sequence.code);
    case 2: return Utf8TwoByteScore(sequence.code);
    default: return Utf8LongSequenceScore(sequence.code, sequence.length, next);
    }
}

bool IsCp932Encodable(char32_t code)
{
    uint16_t shiftJis = 0;
    return UnicodeCharToShiftJis(code, shiftJis) > 0;
}

bool IsCp932LeadByte(uchar b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

int Cp932DoubleByteScore(uint16_t code)
{
    if (code <= kLastCommonShiftJis)
        return kCp932CommonScore;
    if (IsCp932PrivateUse(code))
        return kCp932PrivateUseScore;
    return 0; // level-2 kanji and the extensions: real, but rare
}

// The two-byte character of code page 932 that starts at `at`; 0 when none does.
uint16_t Cp932DoubleByteAt(const uchar* data, qsizetype at, qsizetype size)
{
    if (!IsCp932LeadByte(data[at]) || at + 1 >= size)
        return 0;
    const auto code = uint16_t(data[at] << 8 | data[at + 1]);
    return ShiftJisCharToUnicode(code) != 0 ? code : 0;
}

// What kind of character the code page 932 reading last gave.
enum class Cp932Width { Other, Single, Double };

struct Cp932ReadingScore {
    // How Japanese the reading looks, by the scores above.
    qint64 score = 0;
    bool hasUndecodable = false;
};

// Whether one of two neighbouring characters is a half-width katakana and
// the other an ASCII letter.
bool IsHalfWidthBesideLatin(bool previousLetter, bool letter, Cp932Width previous, Cp932Width width)
{
    return (previousLetter && width == Cp932Width::Single) || (letter && previous == Cp932Width::Single);
}

// How Japanese the bytes look read as code page 932, stepping as its
// lenient decoding does: a bad byte is one U+FFFD and the next byte starts afresh.
Cp932ReadingScore Cp932ReadingScoreOf(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype size = bytes.size();
    Cp932ReadingScore reading;
    Cp932Width previous = Cp932Width::Other;
    bool previousLetter = false;
    for (qsizetype at = 0; at < size;) {
        const uchar b = data[at];
        Cp932Width width = Cp932Width::Other;
        const bool letter = IsUserTextAsciiLetter(b);
        if (b < 0x80) {
            reading.score += UserTextAsciiScore(b);
            ++at;
        } else if (const uint16_t code = Cp932DoubleByteAt(data, at, size); code != 0) {
            reading.score += Cp932DoubleByteScore(code);
            width = Cp932Width::Double;
            at += 2;
        } else if (b >= 0xA1 && b <= 0xDF) {
            width = Cp932Width::Single; // half-width katakana
            ++at;
        } else {
            const bool decodable = ShiftJisCharToUnicode(b) != 0;
            reading.hasUndecodable |= !decodable;
            reading.score += decodable ? kForeignScore : kUndecodableScore;
            ++at;
        }
        if (width != Cp932Width::Other && previous != Cp932Width::Other && width != previous)
            reading.score += kCp932MixedWidthScore;
        if (IsHalfWidthBesideLatin(previousLetter, letter, previous, width))
            reading.score += kCp932HalfWidthBesideLatinScore;
        previous = width;
        previousLetter = letter;
    }
    return reading;
}

struct UserTextUtf8Reading {
    DecodedUserText decoded;
    // How Japanese the reading looks, by the scores above.
    qint64 score = 0;
    // Whether it holds a character code page 932 cannot encode.
    bool holdsUnencodable = false;
};

UserTextUtf8Reading UserTextFromUtf8(const QByteArray& bytes)
{
    UserTextUtf8Reading reading;
    QString& text = reading.decoded.text;
    text.reserve(bytes.size());
    // Where the letters of alphabets stand, by sequence, and their code points.
    std::vector<std::pair<qsizetype, char32_t>> wordLetters;
    qsizetype sequences = 0;
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    for (qsizetype at = 0; at < bytes.size();) {
        const UserTextUtf8Sequence sequence = UserTextUtf8SequenceAt(data + at, bytes.size() - at);
        at += sequence.length;
        if (sequence.valid && sequence.length > 1 && IsAlphabetWordLetter(sequence))
            wordLetters.emplace_back(sequences, sequence.code);
        else
            reading.score += Utf8SequenceScore(sequence, at < bytes.size() ? data[at] : -1);
        ++sequences;
        reading.holdsUnencodable |= sequence.valid && sequence.length > 1 && !IsCp932Encodable(sequence.code);
        if (!sequence.valid) {
            reading.decoded.badBytesAt.push_back(text.size());
            text.append(QChar(QChar::ReplacementCharacter));
            continue;
        }
        if (QChar::requiresSurrogates(sequence.code)) {
            text.append(QChar(QChar::highSurrogate(sequence.code)));
            text.append(QChar(QChar::lowSurrogate(sequence.code)));
        } else {
            text.append(QChar(char16_t(sequence.code)));
        }
    }
    if (!wordLetters.empty()) {
        const std::vector<Utf8Neighbour> neighbours = Utf8NeighboursOf(bytes);
        for (const auto& [at, code] : wordLetters)
            reading.score += Utf8WordLetterScore(neighbours, at, code);
    }
    return reading;
}

// Code page 932 has no code for U+FFFD: each one stands for a bad byte.
DecodedUserText UserTextFromCp932(const QByteArray& bytes)
{
    DecodedUserText decoded;
    decoded.text = Cp932::decodeLenient(bytes);
    for (qsizetype at = decoded.text.indexOf(QChar(QChar::ReplacementCharacter)); at >= 0;
         at = decoded.text.indexOf(QChar(QChar::ReplacementCharacter), at + 1))
        decoded.badBytesAt.push_back(at);
    return decoded;
}

QString Decode(const QByteArray& bytes)
{
    UserTextUtf8Reading utf8 = UserTextFromUtf8(bytes);
    const bool utf8Clean = utf8.decoded.badBytesAt.empty();
    if (utf8Clean && !utf8.holdsUnencodable)
        return utf8.decoded.text;
    const Cp932ReadingScore cp932 = Cp932ReadingScoreOf(bytes);
    if (utf8Clean) {
        if (cp932.hasUndecodable || utf8.score >= cp932.score)
            return utf8.decoded.text;
        return UserTextFromCp932(bytes).text;
    }
    if (utf8.score >= cp932.score + (cp932.hasUndecodable ? 0 : kCleanReadingLead))
        return utf8.decoded.text;
    return UserTextFromCp932(bytes).text;
}

} // namespace user_text_on_main_rule
