#include "platform/UserText.h"

#include "platform/AssignedCodes.h"
#include "platform/Cp932.h"
#include "platform/Encodings.h"
#include "platform/HalfWidthTsuPairs.h"
#include "platform/HistoricScripts.h"
#include "platform/WrittenIdeographs.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace {

enum class UserTextMark { None, Utf8, Utf16LE, Utf16BE };

UserTextMark UserTextMarkOf(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return UserTextMark::Utf8;
    if (bytes.startsWith("\xFF\xFE"))
        return UserTextMark::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return UserTextMark::Utf16BE;
    return UserTextMark::None;
}

QString UserTextFromUtf16(const QByteArray& bytes, bool bigEndian)
{
    QString text;
    const qsizetype units = bytes.size() / 2;
    text.reserve(units);
    for (qsizetype i = 0; i < units; ++i) {
        const auto a = uint8_t(bytes[2 * i]);
        const auto b = uint8_t(bytes[2 * i + 1]);
        text.append(QChar(bigEndian ? char16_t(a << 8 | b) : char16_t(b << 8 | a)));
    }
    return text;
}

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

// Valid UTF-8 is what people write, unless its reading holds a character
// nobody writes in text, which code page 932 text read as UTF-8 forms by
// chance: a control, a code point no Unicode data assigns, a letter of a
// script no one writes today, and in the basic plane a rare ideograph or a
// Yi syllable glued to an ASCII letter (a rare kanji's trail byte and the
// next character's lead byte, then that character's trail byte) or a
// phonetic or modifier letter beside a kanji. Then code page 932 wins where
// its reading is whole Japanese. Every other character counts as written,
// wherever it stands: ideographs beyond the basic plane, kana of every
// block, Hangul, mathematical letters, symbols and emoji, and the private
// use areas, where this program and other fonts put their gaiji.

bool IsUserTextAsciiLetter(char32_t code)
{
    return (code >= u'A' && code <= u'Z') || (code >= u'a' && code <= u'z');
}

bool IsSmallAsciiLetter(char32_t code)
{
    return code >= u'a' && code <= u'z';
}

bool IsCp932Encodable(char32_t code)
{
    uint16_t shiftJis = 0;
    return UnicodeCharToShiftJis(code, shiftJis) > 0;
}

// An ideograph of extension A or the unified block that no East Asian
// locale writes, or a Yi syllable or radical.
bool IsRareIdeographOrYi(char32_t code)
{
    if (code >= 0xA000 && code <= 0xA4CF)
        return true;
    return code >= 0x3400 && code <= 0x9FFF && !IsWrittenIdeograph(code) && !IsCp932Encodable(code);
}

// IPA and the spacing modifier letters.
bool IsPhoneticOrModifierLetter(char32_t code)
{
    return code >= 0x0250 && code <= 0x02FF;
}

bool IsC1Control(char32_t code)
{
    return code >= 0x80 && code <= 0x9F;
}

bool IsUnwrittenCharacter(char32_t previous, char32_t code, char32_t next)
{
    // ASCII, controls included, reads the same both ways.
    if (code < 0x80)
        return false;
    if (IsC1Control(code) || !IsCodeInUse(code) || IsOfHistoricScript(code))
        return true;
    if (code >= 0x10000)
        return false;
    if (IsRareIdeographOrYi(code))
        return IsUserTextAsciiLetter(previous) || IsUserTextAsciiLetter(next);
    if (IsPhoneticOrModifierLetter(code))
        return IsIdeograph(previous) || IsIdeograph(next);
    return false;
}

char32_t UserTextCodePointAt(QStringView text, qsizetype& at)
{
    const QChar ch = text[at++];
    if (ch.isHighSurrogate() && at < text.size() && text[at].isLowSurrogate())
        return QChar::surrogateToUcs4(ch, text[at++]);
    return ch.unicode();
}

// Whether `test(previous, code, next)` holds for a character of the text.
// Each character is judged once the next one is known; 0 stands for nothing
// before the first and after the last.
template <typename Test>
bool AnyCharacterInPlace(QStringView text, Test test)
{
    char32_t previous = 0;
    char32_t code = 0;
    bool started = false;
    for (qsizetype at = 0;;) {
        const bool more = at < text.size();
        const char32_t next = more ? UserTextCodePointAt(text, at) : 0;
        if (started && test(previous, code, next))
            return true;
        if (!more)
            return false;
        previous = std::exchange(code, next);
        started = true;
    }
}

bool HoldsUnwrittenCharacter(QStringView text)
{
    return AnyCharacterInPlace(text, IsUnwrittenCharacter);
}

// The two-byte character of code page 932 that starts at `at`; 0 when none does.
uint16_t Cp932DoubleByteAt(const uchar* data, qsizetype at, qsizetype size)
{
    if (!Cp932::isLeadByte(data[at]) || at + 1 >= size)
        return 0;
    const auto code = uint16_t(data[at] << 8 | data[at + 1]);
    return ShiftJisCharToUnicode(code) != 0 ? code : 0;
}

// Whether the bytes read as code page 932 are whole Japanese: ASCII and
// double-byte characters, JIS X 0208, the extension kanji and the gaiji
// alike, every byte decoded. Half-width katakana are left out: UTF-8
// continuation bytes read as them, so a UTF-8 text of rare characters would
// too often pass.
bool IsWholeJapaneseCp932(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype size = bytes.size();
    for (qsizetype at = 0; at < size;) {
        if (data[at] < 0x80) {
            ++at;
            continue;
        }
        if (Cp932DoubleByteAt(data, at, size) == 0)
            return false;
        at += 2;
    }
    return true;
}

// Bytes that are not valid UTF-8 are read both ways, and the reading that
// looks more like Japanese text is taken. What one character adds to how
// Japanese a reading looks:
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
// Brackets and quotation marks are no such mix: 「ﾃｽﾄ」 is common.
constexpr int kCp932MixedWidthScore = -2;
// UTF-8 Latin text read as code page 932 puts half-width katakana inside
// Latin words ("cafﾃｩ").
constexpr int kCp932HalfWidthBesideLatinScore = -2;
// An accented Latin letter inside a Latin word (café, Tōkyō, a stray byte
// inside it or not): code page 932 text forms one only by chance, from a
// half-width katakana pair glued to ASCII letters.
constexpr int kUtf8LatinWordLetterScore = 4;
// UTF-8 Latin text with a stray byte read as code page 932 puts a kanji whose
// trail byte is the word's next letter before the rest of the word (Ünal
// after a stray byte reads as 妥從al).
constexpr int kCp932KanjiGluedToLatinWordScore = -3;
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
    if (!NearJapaneseOverlaps(code, code))
        return kForeignScore;
    // Kanji beyond the basic plane and ideographic variation selectors are
    // four bytes no code page 932 text forms.
    return length == 4 ? kUtf8JisCharacterScore : kUtf8NearJapaneseScore;
}

// A bad sequence. One cut short of a character that could only have been
// of a block Japanese text does not use (Yi, Hangul, the private use area)
// is no damaged Japanese: code page 932 forms it from a rare kanji and a
// character's lead byte (縺れ、 reads as あ, a cut Yi syllable and A).
int Utf8BadSequenceScore(const UserTextUtf8Sequence& sequence)
{
    if (sequence.length < 2)
        return kUndecodableScore;
    const int missingBits = 6 * sequence.missing;
    const char32_t first = sequence.code << missingBits;
    const char32_t last = first | ((char32_t(1) << missingBits) - 1);
    return NearJapaneseOverlaps(first, last) ? kUndecodableScore : kUndecodableScore + kForeignScore;
}

int Utf8SequenceScore(const UserTextUtf8Sequence& sequence)
{
    if (!sequence.valid)
        return Utf8BadSequenceScore(sequence);
    switch (sequence.length) {
    case 1: return UserTextAsciiScore(sequence.code);
    case 2: return Utf8TwoByteScore(sequence.code);
    default: return Utf8LongSequenceScore(sequence.code, sequence.length);
    }
}

int Cp932DoubleByteScore(uint16_t code)
{
    if (code <= kLastCommonShiftJis)
        return kCp932CommonScore;
    if (IsCp932PrivateUse(code))
        return kCp932PrivateUseScore;
    return 0; // level-2 kanji and the extensions: real, but rare
}

// What kind of character the code page 932 reading last gave.
enum class Cp932Width { Other, Single, Double };

// Brackets and quotation marks, from ‘ to 】.
bool IsCp932Bracket(uint16_t code)
{
    return code >= 0x8165 && code <= 0x817A;
}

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
            if (IsUserTextAsciiLetter(data[at + 1]) && at + 2 < size && IsSmallAsciiLetter(data[at + 2]))
                reading.score += kCp932KanjiGluedToLatinWordScore;
            width = IsCp932Bracket(code) ? Cp932Width::Other : Cp932Width::Double;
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
    // The bytes of the first bad sequence, from `firstBadStart` up to `firstBadEnd`.
    qsizetype firstBadStart = 0;
    qsizetype firstBadEnd = 0;
    // The first byte of each bad sequence, in the order of `decoded.badBytesAt`.
    std::vector<uchar> badSequenceBytes;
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
            if (reading.decoded.badBytesAt.empty()) {
                reading.firstBadStart = at - sequence.length;
                reading.firstBadEnd = at;
            }
            reading.decoded.badBytesAt.push_back(text.size());
            reading.badSequenceBytes.push_back(data[at - sequence.length]);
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

bool IsAccentedLatinLetter(char32_t code)
{
    return code >= 0xC0 && code <= 0x24F && code != 0xD7 && code != 0xF7;
}

bool IsLatinLetter(char32_t code)
{
    return IsUserTextAsciiLetter(code) || IsAccentedLatinLetter(code);
}

// What a run of Latin letters, with the U+FFFD of stray bytes among them,
// holds.
struct LatinRun {
    int asciiLetters = 0;
    int smallLetters = 0;
    int accentedLetters = 0;
    int badBytes = 0;
};

// Whether a character bounds a Latin word: ASCII that is not a letter, or
// nothing. A kanji or a kana glued to the letters makes no word.
bool IsLatinWordEdge(char16_t unit)
{
    return unit < 0x80 && !IsUserTextAsciiLetter(unit);
}

// Whether the run is a Latin word with at most one stray byte: edges on both
// sides, a small ASCII letter, and more ASCII letters than accented ones.
// Code page 932 half-width katakana read as accented letters glued to
// capitals (PCﾃｽﾄ as PCý and a bad byte), to kanji, to each other, or to the
// trail bytes of brackets (「ﾃｽﾄ」 as a bad byte, u, ý, ā and v).
bool IsLatinWordRun(const LatinRun& run)
{
    return run.badBytes <= 1 && run.smallLetters > 0 && run.asciiLetters > run.accentedLetters;
}

// The lead byte of the brackets and quotation marks of code page 932, whose
// trail bytes are ASCII letters (「 is 81 75, u).
constexpr uchar kCp932BracketLead = 0x81;

// Whether the run at `at` opens with what a code page 932 bracket before
// half-width katakana gives: the bad byte 81, an ASCII letter and an
// accented letter.
bool OpensWithBracket(const UserTextUtf8Reading& reading, qsizetype at)
{
    const QString& text = reading.decoded.text;
    if (at + 2 >= text.size() || !IsUserTextAsciiLetter(text[at + 1].unicode()) ||
        !IsAccentedLatinLetter(text[at + 2].unicode()))
        return false;
    const std::vector<qsizetype>& bad = reading.decoded.badBytesAt;
    const auto found = std::lower_bound(bad.begin(), bad.end(), at);
    return found != bad.end() && *found == at && reading.badSequenceBytes[size_t(found - bad.begin())] == kCp932BracketLead;
}

// What the accented letters inside Latin words add to how Japanese the UTF-8
// reading looks, beyond what each weighed alone (a foreign letter).
qint64 Utf8LatinWordScore(const UserTextUtf8Reading& reading)
{
    const QString& text = reading.decoded.text;
    qint64 score = 0;
    // Only a run holding an accented letter adds anything, so the walk looks
    // for one and goes back to the start of its run: a code page 932 text
    // read as UTF-8 holds U+FFFD far more often than accented letters.
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (!IsAccentedLatinLetter(text[at].unicode()))
            continue;
        qsizetype start = at;
        while (start > 0 && (IsLatinLetter(text[start - 1].unicode()) || text[start - 1] == QChar::ReplacementCharacter))
            --start;
        const bool edgeBefore =
            (start == 0 || IsLatinWordEdge(text[start - 1].unicode())) && !OpensWithBracket(reading, start);
        LatinRun run;
        for (at = start; at < text.size(); ++at) {
            const char16_t c = text[at].unicode();
            if (c == QChar::ReplacementCharacter)
                ++run.badBytes;
            else if (IsAccentedLatinLetter(c))
                ++run.accentedLetters;
            else if (IsUserTextAsciiLetter(c)) {
                ++run.asciiLetters;
                run.smallLetters += IsSmallAsciiLetter(c) ? 1 : 0;
            } else {
                break;
            }
        }
        const bool edgeAfter = at == text.size() || IsLatinWordEdge(text[at].unicode());
        if (edgeBefore && edgeAfter && IsLatinWordRun(run))
            score += qint64(run.accentedLetters) * (kUtf8LatinWordLetterScore - kForeignScore);
    }
    return score;
}

// A text without Japanese may be UTF-8 but for one stray or cut byte: a
// macro holding one check mark, dash, sign, accented letter, Chinese or
// Korean character or emoji. Read as code page 932, that character turns
// into two or three kanji or half-width katakana (✓ into 笨・, ų into ﾅｳ),
// and which reading looks more Japanese is no guide where neither holds
// Japanese. So such a text is UTF-8 when its UTF-8 reading has one bad
// sequence, with ASCII on each side, and is otherwise ASCII and characters
// of a text without Japanese that code page 932 lacks, at least one of them.
// Nearly every Japanese word of a code page 932 text reads as UTF-8 with a
// bad byte; the few that read as valid UTF-8 mostly give a kanji glued to an
// ASCII letter (their last trail byte), Greek, rare scripts or characters
// code page 932 has, none of which count. A code page 932 text whose
// Japanese is one lone kanji and one word that reads as an accented letter
// (ﾃｽ as ý) is given up, as ﾃｽ alone is.

// The ASCII bytes on each side of the bad sequence. With one, the trail byte
// of a kanji would pass for text around a stray byte: 「ﾃｽﾄ」 reads as a bad
// byte, u, ý, ā and v.
constexpr qsizetype kAsciiAroundStrayByte = 2;

bool IsUserTextAsciiLetterOrDigit(char32_t code)
{
    return IsUserTextAsciiLetter(code) || (code >= u'0' && code <= u'9');
}

// Latin letters and signs, punctuation, currency, letterlike signs, arrows,
// mathematical signs, enclosed characters, box drawing, shapes, symbols and
// dingbats, CJK punctuation (the wave dash 〜), Hangul, variation
// selectors, full-width forms and emoji.
bool IsInBlockOfNonJapaneseText(char32_t code)
{
    struct Range {
        char32_t first, last;
    };
    static constexpr Range kRanges[] = {
        {0x00A0, 0x024F},  {0x1E00, 0x1EFF},   {0x2000, 0x22FF}, {0x2460, 0x27BF}, {0x2B00, 0x2BFF}, {0x3000, 0x303F},
        {0xAC00, 0xD7A3},  {0xFE00, 0xFE0F},   {0xFF00, 0xFFEF}, {0x1F000, 0x1FAFF}, {0xE0100, 0xE01EF},
    };
    return std::any_of(std::begin(kRanges), std::end(kRanges),
                       [code](const Range& r) { return code >= r.first && code <= r.last; });
}

// Whether a character beyond ASCII is one a text without Japanese holds
// where code page 932 lacks it. General punctuation counts even where code
// page 932 has it: “curly quotes” and dashes come from any word processor.
// A Chinese ideograph counts unless glued to an ASCII letter or digit, which
// a code page 932 kanji pair read as UTF-8 forms (its last trail byte).
bool IsCharacterOfNonJapaneseText(char32_t previous, char32_t code, char32_t next)
{
    if (!IsCodeInUse(code))
        return false;
    if (code >= 0x2000 && code <= 0x206F)
        return true;
    if (IsCp932Encodable(code))
        return false;
    if (IsInBlockOfNonJapaneseText(code))
        return true;
    return IsWrittenIdeograph(code) && !IsUserTextAsciiLetterOrDigit(previous) &&
           !IsUserTextAsciiLetterOrDigit(next);
}

// Whether the text, its U+FFFD aside, is ASCII and at least one character of
// a text without Japanese.
bool IsAsciiAndCharactersOfNonJapaneseText(QStringView text)
{
    bool beyondAscii = false;
    const bool other = AnyCharacterInPlace(text, [&beyondAscii](char32_t previous, char32_t code, char32_t next) {
        if (code < 0x80 || code == QChar::ReplacementCharacter)
            return false;
        beyondAscii = true;
        return !IsCharacterOfNonJapaneseText(previous, code, next);
    });
    return beyondAscii && !other;
}

bool IsAsciiBetween(const QByteArray& bytes, qsizetype from, qsizetype to)
{
    const auto begin = bytes.cbegin() + std::clamp<qsizetype>(from, 0, bytes.size());
    const auto end = bytes.cbegin() + std::clamp<qsizetype>(to, 0, bytes.size());
    return std::all_of(begin, end, [](char b) { return uchar(b) < 0x80; });
}

bool IsNonJapaneseUtf8WithOneStrayBadSequence(const QByteArray& bytes, const UserTextUtf8Reading& utf8)
{
    if (utf8.decoded.badBytesAt.size() != 1)
        return false;
    const qsizetype start = utf8.firstBadStart;
    const qsizetype end = utf8.firstBadEnd;
    return IsAsciiBetween(bytes, start - kAsciiAroundStrayByte, start) &&
           IsAsciiBetween(bytes, end, end + kAsciiAroundStrayByte) &&
           IsAsciiAndCharactersOfNonJapaneseText(utf8.decoded.text);
}

// The two bytes of a UTF-8 character that code page 932 reads as a pair of
// half-width katakana (ê is ﾃｪ): a lead byte C2-DF, a trail byte A1-BF.
bool IsHalfWidthPairInCp932(const uchar* data)
{
    return data[0] >= 0xC2 && data[0] <= 0xDF && data[1] >= 0xA1 && data[1] <= 0xBF;
}

bool IsAsciiLetterByteAt(const QByteArray& bytes, qsizetype at)
{
    return at >= 0 && at < bytes.size() && IsUserTextAsciiLetter(uchar(bytes[at]));
}

// The first kanji of JIS level 1; before it lie the kana, symbols and letters.
constexpr uint16_t kFirstKanjiShiftJis = 0x889F;
// The first UTF-8 lead byte beyond the Latin-1 signs U+0080-U+00BF.
constexpr uchar kFirstLeadBeyondLatin1Signs = 0xC3;

// Whether the bytes read as code page 932 just as well: every byte decoded,
// the bad sequence one JIS character (a kana, a full-width letter, a symbol
// or a kanji, before an ASCII letter or not) not glued to an ASCII letter
// before it, which a stray byte inside a word gives, and the rest beyond
// ASCII pairs of half-width katakana, as in ﾅｹ on one line and マ on
// another. Beside a kana, a letter or a symbol, a pair that reads as a
// Latin-1 sign (ﾂｩ as ©, ﾂ｢ as ¢) is such evidence only where Japanese words
// hold it (ﾂｰ as in ツール, ﾂｱ as in ツアー, ﾂ｡ after シャツ), as a dictionary
// measures: UTF-8
// text holds those signs, outside any word, far more often than Japanese
// text holds a pair of ﾂ and a character no word puts after ツ, and a stray
// byte 81-84 before an ASCII character gives the rest. An accented letter
// outside a word is no such common thing, and inside a word the weighing
// keeps it UTF-8. The stray-byte rule leaves such a text to the weighing,
// where an accented letter inside a Latin word still reads as UTF-8.
bool ReadsAsHalfWidthPairsAndAKanji(const QByteArray& bytes, const UserTextUtf8Reading& utf8)
{
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype size = bytes.size();
    const qsizetype kanji = utf8.firstBadStart;
    const uint16_t japanese = Cp932DoubleByteAt(data, kanji, size);
    if (japanese == 0 || utf8.firstBadEnd > kanji + 2 || IsAsciiLetterByteAt(bytes, kanji - 1))
        return false;
    for (qsizetype at = 0; at < size;) {
        if (at == kanji)
            at += 2;
        else if (at + 1 < size && IsHalfWidthPairInCp932(data + at) &&
                 (japanese >= kFirstKanjiShiftJis || data[at] >= kFirstLeadBeyondLatin1Signs ||
                  IsHalfWidthTsuPairOfJapaneseWords(data[at + 1])))
            at += 2;
        else if (data[at] < 0x80)
            ++at;
        else
            return false;
    }
    return true;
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

// Whether a line ends at `at`; `endLength` gets the length of its line end.
bool IsUserTextLineEnd(QStringView text, qsizetype at, qsizetype& endLength)
{
    if (text[at] == u'\n') {
        endLength = 1;
        return true;
    }
    if (text[at] != u'\r')
        return false;
    endLength = at + 1 < text.size() && text[at + 1] == u'\n' ? 2 : 1;
    return true;
}

} // namespace

bool IsIdeograph(char32_t code)
{
    return (code >= 0x3400 && code <= 0x4DBF) || (code >= 0x4E00 && code <= 0x9FFF) ||
           (code >= 0xF900 && code <= 0xFAFF) || (code >= 0x20000 && code <= 0x3FFFF);
}

DecodedUserText DecodeUserTextNotingBadBytes(const QByteArray& bytes)
{
    switch (UserTextMarkOf(bytes)) {
    case UserTextMark::Utf8:
        return UserTextFromUtf8(bytes.mid(3)).decoded;
    case UserTextMark::Utf16LE:
        return {UserTextFromUtf16(bytes.mid(2), false), {}};
    case UserTextMark::Utf16BE:
        return {UserTextFromUtf16(bytes.mid(2), true), {}};
    case UserTextMark::None:
        break;
    }
    UserTextUtf8Reading utf8 = UserTextFromUtf8(bytes);
    if (utf8.decoded.badBytesAt.empty()) {
        if (IsWholeJapaneseCp932(bytes) && HoldsUnwrittenCharacter(utf8.decoded.text))
            return UserTextFromCp932(bytes);
        return std::move(utf8.decoded);
    }
    if (IsNonJapaneseUtf8WithOneStrayBadSequence(bytes, utf8) && !ReadsAsHalfWidthPairsAndAKanji(bytes, utf8))
        return std::move(utf8.decoded);
    utf8.score += Utf8LatinWordScore(utf8);
    const Cp932ReadingScore cp932 = Cp932ReadingScoreOf(bytes);
    if (utf8.score >= cp932.score + (cp932.hasUndecodable ? 0 : kCleanReadingLead))
        return std::move(utf8.decoded);
    return UserTextFromCp932(bytes);
}

QString DecodeUserText(const QByteArray& bytes)
{
    return DecodeUserTextNotingBadBytes(bytes).text;
}

bool UserTextHasMark(const QByteArray& bytes)
{
    return UserTextMarkOf(bytes) != UserTextMark::None;
}

bool NextUserTextLine(QStringView text, qsizetype& from, UserTextLine& line)
{
    if (from >= text.size())
        return false;
    for (qsizetype at = from; at < text.size(); ++at) {
        qsizetype endLength = 0;
        if (IsUserTextLineEnd(text, at, endLength)) {
            line = {from, at - from};
            from = at + endLength;
            return true;
        }
    }
    line = {from, text.size() - from};
    from = text.size();
    return true;
}

std::vector<UserTextLine> UserTextLines(QStringView text)
{
    std::vector<UserTextLine> lines;
    qsizetype from = 0;
    for (UserTextLine line; NextUserTextLine(text, from, line);)
        lines.push_back(line);
    return lines;
}

QStringList SplitUserTextLines(const QString& text)
{
    QStringList lines;
    for (const UserTextLine& line : UserTextLines(text))
        lines.append(text.mid(line.start, line.length));
    return lines;
}

std::vector<int> UserTextBadLines(const DecodedUserText& decoded)
{
    std::vector<int> badLines;
    qsizetype from = 0;
    UserTextLine line;
    int number = 0;
    for (const qsizetype at : decoded.badBytesAt) {
        // A U+FFFD is never a line end, so some line holds it.
        while (number == 0 || line.start + line.length <= at) {
            if (!NextUserTextLine(decoded.text, from, line))
                return badLines;
            ++number;
        }
        if (badLines.empty() || badLines.back() != number)
            badLines.push_back(number);
    }
    return badLines;
}
