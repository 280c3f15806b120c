// The reader's choice of encoding as it stood before it judged texts whose
// bytes are valid both as UTF-8 and as code page 932, kept so that the
// reading benchmark measures it beside the current one on the same inputs.
// Files with a byte-order mark are not its concern and are not taken here.

#include "UserTextReadingLastRule.h"

#include "platform/Cp932.h"
#include "platform/Encodings.h"
#include "platform/UserText.h"

#include <algorithm>
#include <iterator>

namespace user_text_last_rule {

// One UTF-8 sequence: its code point when valid; when not, `length` is its
// longest valid beginning (at least one byte), which becomes one U+FFFD.
struct UserTextUtf8Sequence {
    char32_t code = 0;
    int length = 1;
    bool valid = false;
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
            return {0, length, false};
        const uchar next = bytes[length];
        if (next < (i == 0 ? low : 0x80) || next > (i == 0 ? high : 0xBF))
            return {0, length, false};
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
constexpr int kUtf8KanaScore = 7;
constexpr int kUtf8JisCharacterScore = 4;
constexpr int kUtf8OtherJisScore = 2;    // half-width katakana and the private use area in three bytes
constexpr int kUtf8NearJapaneseScore = 1;
constexpr int kCp932CommonScore = 1;
constexpr int kCp932PrivateUseScore = -2;
// UTF-8 read as code page 932 puts its continuation bytes A1-BF, as
// half-width katakana, between kanji; Japanese lists seldom mix the widths.
constexpr int kCp932MixedWidthScore = -2;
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

// Blocks of Japanese text beyond code page 932: other kanji, kana and
// symbols, variation selectors.
bool IsNearJapanese(char32_t code)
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
                       [code](const Range& r) { return code >= r.first && code <= r.last; });
}

bool IsCp932PrivateUse(uint16_t code)
{
    return code >= 0xF040 && code <= 0xF9FC;
}

// Three- and four-byte UTF-8: the code points of Japanese text, which code
// page 932 text forms only by chance. A rare kanji weighs as much as a
// common one: code page 932 text forms either from the same byte pairs.
int Utf8LongSequenceScore(char32_t code, int length)
{
    uint16_t shiftJis = 0;
    const int jisBytes = UnicodeCharToShiftJis(code, shiftJis);
    if (jisBytes == 2 && !IsCp932PrivateUse(shiftJis))
        return code >= 0x3000 && code <= 0x30FF ? kUtf8KanaScore : kUtf8JisCharacterScore;
    if (jisBytes > 0)
        return kUtf8OtherJisScore;
    if (!IsNearJapanese(code))
        return kForeignScore;
    // Kanji beyond the basic plane and ideographic variation selectors are
    // four bytes no code page 932 text forms.
    return length == 4 ? kUtf8JisCharacterScore : kUtf8NearJapaneseScore;
}

int Utf8SequenceScore(const UserTextUtf8Sequence& sequence)
{
    if (!sequence.valid)
        return kUndecodableScore;
    switch (sequence.length) {
    case 1: return UserTextAsciiScore(sequence.code);
    case 2: return Utf8TwoByteScore(sequence.code);
    default: return Utf8LongSequenceScore(sequence.code, sequence.length);
    }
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

struct Cp932ReadingScore {
    // How Japanese the reading looks, by the scores above.
    qint64 score = 0;
    bool hasUndecodable = false;
};

// What kind of character the code page 932 reading last gave.
enum class Cp932Width { Other, Single, Double };

// How Japanese the bytes look read as code page 932, stepping as its
// lenient decoding does: a bad byte is one U+FFFD and the next byte starts afresh.
Cp932ReadingScore Cp932ReadingScoreOf(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype size = bytes.size();
    Cp932ReadingScore reading;
    Cp932Width previous = Cp932Width::Other;
    for (qsizetype at = 0; at < size;) {
        const uchar b = data[at];
        Cp932Width width = Cp932Width::Other;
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
        previous = width;
    }
    return reading;
}

struct UserTextUtf8Reading {
    DecodedUserText decoded;
    // How Japanese the reading looks, by the scores above.
    qint64 score = 0;
};

UserTextUtf8Reading UserTextFromUtf8(const QByteArray& bytes)
{
    UserTextUtf8Reading reading;
    QString& text = reading.decoded.text;
    text.reserve(bytes.size());
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    for (qsizetype at = 0; at < bytes.size();) {
        const UserTextUtf8Sequence sequence = UserTextUtf8SequenceAt(data + at, bytes.size() - at);
        at += sequence.length;
        reading.score += Utf8SequenceScore(sequence);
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
    if (utf8.decoded.badBytesAt.empty())
        return utf8.decoded.text;
    const Cp932ReadingScore cp932 = Cp932ReadingScoreOf(bytes);
    if (utf8.score >= cp932.score + (cp932.hasUndecodable ? 0 : kCleanReadingLead))
        return utf8.decoded.text;
    return UserTextFromCp932(bytes).text;
}

} // namespace user_text_last_rule
