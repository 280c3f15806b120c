/*
 * Parsers, filters and tests that walk a text character by character and keep no state between
 * calls. HexDigitValue decides what a hexadecimal digit is for the reference parser, the hex
 * decoder, the rich-text escapes and IsHexString. TrimTrailingSpaces and ReplaceInvalidPathChars
 * change the caller's string, whereas NormalizeFullWidthNumber and RemoveSpaces work on a copy and
 * return it.
 */
#include "platform/StringHelpers.h"

#include <algorithm>
#include <optional>

namespace {

// The largest value the reference parser gives, the ceiling of the 32-bit
// long conversion it stands in for.
constexpr uint32_t kMaxReferenceValue = 0x7FFFFFFF;

// Any base other than 16 is read as decimal.
int digitValue(char16_t c, int base)
{
    if (base == 16)
        return HexDigitValue(c);
    return c >= u'0' && c <= u'9' ? c - u'0' : -1;
}

bool isDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads the \u number that starts at i: up to six characters of sign and
// digits count, further digits are skipped, and the character that ends the
// number is consumed. Returns nothing when no digit follows.
std::optional<uint16_t> readRtfUnicode(QByteArrayView text, qsizetype& i)
{
    // Works on a copy of i, so the caller's position stays put when no number is found.
    qsizetype p = i;
    bool negative = false;
    if (p < text.size() && (text[p] == '-' || text[p] == '+')) {
        negative = text[p] == '-';
        ++p;
    }
    if (p >= text.size() || !isDecimalDigit(text[p]))
        return std::nullopt;
    // The six characters are counted from the sign: "-1234567" reads as -12345, and the 6 and 7
    // are passed over. The limit also keeps the value below a million, well inside an int.
    const qsizetype countedEnd = i + 6;
    int value = 0;
    for (; p < text.size() && isDecimalDigit(text[p]); ++p) {
        if (p < countedEnd)
            value = value * 10 + (text[p] - '0');
    }
    if (p < text.size())
        ++p;
    i = p;
    // The cast wraps modulo 65536, which turns a negative number into the upper half of the range:
    // -10179 becomes 0xD83D.
    return static_cast<uint16_t>(negative ? -value : value);
}

} // namespace

int HexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

int ParseNumericCharRef(const QString& text, int& pos, uint32_t& value)
{
    const int n = static_cast<int>(text.size());
    // Requiring a character after "&#" makes the read of text[p] below valid.
    if (pos < 0 || pos + 2 >= n || text[pos] != u'&' || text[pos + 1] != u'#')
        return 0;
    int p = pos + 2;
    int base = 10;
    if (text[p] == u'x' || text[p] == u'X') {
        base = 16;
        ++p;
    }
    const int digitsStart = p;
    uint64_t parsed = 0;
    for (; p < n; ++p) {
        const int digit = digitValue(text[p].unicode(), base);
        if (digit < 0)
            break;
        // Clamping at each digit, not once at the end, keeps the product inside 64 bits however
        // many digits follow. Once the ceiling is reached, further digits leave the value there.
        parsed = std::min<uint64_t>(parsed * base + digit, kMaxReferenceValue);
    }
    // No digit was read, as in "&#;" or "&#x"; value and pos are still unchanged.
    if (p == digitsStart)
        return 0;
    value = static_cast<uint32_t>(parsed);
    // pos ends on the last character used, so the caller steps on by one: from 0 it moves to 4 in
    // "&#65;b" and to 3 in "&#65b".
    pos = p < n && text[p] == u';' ? p : p - 1;
    return 1;
}

QByteArray HexTextToBytes(QByteArrayView text)
{
    QByteArray bytes;
    bytes.reserve(text.size() / 2);
    // The first digit of a pair, or -1 while none is waiting. It outlives a line break, so "4",
    // CR, LF, "1" still give the byte 0x41.
    int high = -1;
    for (const char c : text) {
        if (c == '\r' || c == '\n')
            continue;
        const int nibble = HexDigitValue(static_cast<unsigned char>(c));
        if (nibble < 0)
            break;
        if (high < 0) {
            high = nibble;
            continue;
        }
        bytes.append(static_cast<char>(high << 4 | nibble));
        high = -1;
    }
    return bytes;
}

int DecodeRtfEscapes(QByteArrayView fragment, QByteArray& decoded)
{
    const qsizetype nul = fragment.indexOf('\0');
    const QByteArrayView text = nul < 0 ? fragment : fragment.first(nul);
    decoded.clear();
    int metUnicode = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != '\\') {
            decoded.append(text[i++]);
            continue;
        }
        // A backslash at the very end gets NUL here, matches no escape and is dropped by the step
        // of 2 below.
        const char escape = i + 1 < text.size() ? text[i + 1] : '\0';
        if (escape == '\'' && i + 3 < text.size() && HexDigitValue(static_cast<unsigned char>(text[i + 2])) >= 0
            && HexDigitValue(static_cast<unsigned char>(text[i + 3])) >= 0) {
            decoded.append(static_cast<char>(HexDigitValue(static_cast<unsigned char>(text[i + 2])) << 4
                                             | HexDigitValue(static_cast<unsigned char>(text[i + 3]))));
            i += 4;
            continue;
        }
        if (escape == '\\') {
            decoded.append('\\');
            i += 2;
            continue;
        }
        if (escape == 'u') {
            qsizetype next = i + 2;
            if (const auto unit = readRtfUnicode(text, next)) {
                decoded.append(static_cast<char>(*unit >> 8));
                decoded.append(static_cast<char>(*unit & 0xFF));
                metUnicode = 1;
                i = next;
                continue;
            }
        }
        i += 2;
    }
    return metUnicode;
}

QString NormalizeFullWidthNumber(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        const char16_t u = c.unicode();
        // The ten full-width digits are consecutive, so the offset from the first one carries
        // over: U+FF13 becomes "3".
        if (u >= u'\uFF10' && u <= u'\uFF19')
            c = QChar(u'0' + (u - u'\uFF10'));
        else if (u == u'\uFF0E')
            c = QChar(u'.');
        else if (u == u'\uFF0B')
            c = QChar(u'+');
        else if (u == u'\uFF0D')
            c = QChar(u'-');
    }
    return result;
}

void TrimTrailingSpaces(QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    text.truncate(end);
}

QString RemoveSpaces(const QString& text)
{
    QString result = text;
    result.remove(u' ');
    return result;
}

// Path separators and the drive colon are replaced as well, so this takes a single file name: with
// "_" as replacement, "C:\a" turns into "C__a".
bool ReplaceInvalidPathChars(QString& text, QChar replacement)
{
    static const QString kInvalid = QStringLiteral("\"<>|/*?\\:");
    bool replaced = false;
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || kInvalid.contains(c)) {
            c = replacement;
            replaced = true;
        }
    }
    return replaced;
}

void SplitStringAtChar(const QString& text, QChar separator, QStringList& pieces)
{
    pieces.clear();
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != separator)
            continue;
        // Neighbouring separators enclose nothing and add no piece: "a,,b," gives "a" and "b".
        if (i > start)
            pieces.append(text.mid(start, i - start));
        start = i + 1;
    }
    // The last piece has no separator behind it to trigger the append above.
    if (start < text.size())
        pieces.append(text.mid(start));
}

bool IsAsciiString(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Signs, points and blanks fail, and so do full-width digits unless NormalizeFullWidthNumber ran
// first. The length is not limited, so a text that passes may still overflow an integer.
bool IsDecimalString(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return digitValue(c.unicode(), 10) >= 0; });
}

bool IsHexString(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return HexDigitValue(c.unicode()) >= 0; });
}
