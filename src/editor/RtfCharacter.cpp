/*
 * Parses clipboard RTF in one forward pass without a general RTF reader. ParseRtfCharacter cuts
 * and measures the text, ParseFont takes the character set and face and reports where the entry
 * ended, and CharacterRun searches on from there for the raw text of the character.
 * DecodeRtfEscapes serves both the face and the run, and CodeOf turns the decoded run into one
 * code. A failure at any stage ends the parse with nullopt.
 */
#include "editor/RtfCharacter.h"

#include "platform/Cp932.h"

namespace {

// Too long a text or raw face is refused, while the raw character run and the decoded face name
// are cut to their limits.
constexpr qsizetype kMaxTextLength = 511;
constexpr qsizetype kMaxFaceBytes = 127;
constexpr qsizetype kMaxCharacterBytes = 31;
constexpr int kMaxFaceLength = 31;

// Bytes with RTF escapes decoded: \'hh gives a byte, \uN a 16-bit unit
// (its replacement character skipped), \\ \{ \} themselves.
struct DecodedText {
    QByteArray bytes;
    std::vector<char16_t> units;
    bool sawUnicode = false;
};

bool HexDigit(char c, int& value)
{
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    else
        return false;
    return true;
}

std::optional<DecodedText> DecodeRtfEscapes(const QByteArray& text)
{
    DecodedText out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\' || i + 1 >= text.size()) {
            out.bytes.append(c);
            continue;
        }
        const char next = text[i + 1];
        if (next == '\'') {
            int high = 0, low = 0;
            if (i + 3 >= text.size() || !HexDigit(text[i + 2], high) || !HexDigit(text[i + 3], low))
                return std::nullopt;
            out.bytes.append(char(high * 16 + low));
            i += 3;
        } else if (next == 'u') {
            qsizetype j = i + 2;
            const bool negative = j < text.size() && text[j] == '-';
            j += negative ? 1 : 0;
            int value = 0;
            const qsizetype digits = j;
            while (j < text.size() && text[j] >= '0' && text[j] <= '9' && j - digits < 6)
                value = value * 10 + (text[j++] - '0');
            if (j == digits || value > 65535)
                return std::nullopt;
            out.units.push_back(char16_t(negative ? 65536 - value : value));
            out.sawUnicode = true;
            // The replacement character for readers without Unicode.
            i = j < text.size() ? j : j - 1;
        } else {
            out.bytes.append(next);
            ++i;
        }
    }
    return out;
}

// The font table entry: "\fcharsetN " then the face up to ";".
bool ParseFont(const QByteArray& rtf, RtfCharacter& result, qsizetype& afterFace)
{
    const qsizetype tag = rtf.indexOf("\\fcharset");
    if (tag < 0)
        return false;
    // The tag is nine characters long, so this is the first digit of the character set; one to
    // three characters must stand before the space.
    const qsizetype digits = tag + 9;
    const qsizetype space = rtf.indexOf(' ', digits);
    if (space < 0 || space == digits || space - digits > 3)
        return false;
    bool ok = false;
    result.charSet = rtf.mid(digits, space - digits).toInt(&ok);
    const qsizetype semicolon = rtf.indexOf(';', space + 1);
    if (!ok || semicolon < 0 || semicolon - space - 1 > kMaxFaceBytes)
        return false;
    const auto face = DecodeRtfEscapes(rtf.mid(space + 1, semicolon - space - 1));
    if (!face)
        return false;
    const auto name = Cp932::decode(face->bytes);
    if (!name)
        return false;
    // The bytes are decoded as one string and the Unicode units follow it, whatever their order in
    // the entry.
    result.faceName = (*name + QString(reinterpret_cast<const QChar*>(face->units.data()),
                                       qsizetype(face->units.size()))).left(kMaxFaceLength);
    afterFace = semicolon + 1;
    return !result.faceName.isEmpty();
}

bool EscapeStartsText(char c)
{
    return c == '\'' || c == '\\' || c == 'u';
}

// The character run after "\f0" and its control words.
std::optional<QByteArray> CharacterRun(const QByteArray& rtf, qsizetype from)
{
    const qsizetype f0 = rtf.indexOf("\\f0", from);
    if (f0 < 0)
        return std::nullopt;
    qsizetype i = f0 + 3;
    while (i < rtf.size() && rtf[i] != ' ') {
        if (rtf[i] == '\\' && i + 1 < rtf.size() && EscapeStartsText(rtf[i + 1]))
            break;
        i += rtf[i] == '\\' ? 2 : 1;
    }
    while (i < rtf.size() && rtf[i] == ' ')
        ++i;
    const qsizetype start = i;
    for (; i < rtf.size() && rtf[i] != '}'; ++i) {
        if (rtf[i] != '\\')
            continue;
        if (i + 1 >= rtf.size())
            return std::nullopt;
        const char next = rtf[i + 1];
        if (!EscapeStartsText(next) && next != '{' && next != '}')
            break;
        // Passing the escaped character here keeps an escaped brace from ending the run.
        if (next != 'u')
            ++i;
    }
    if (i >= rtf.size() || i == start)
        return std::nullopt;
    return rtf.mid(start, i - start);
}

std::optional<uint32_t> CodeOf(const DecodedText& text, bool& isUnicode)
{
    isUnicode = text.sawUnicode;
    if (isUnicode) {
        // There is at least one unit here, because sawUnicode is set only together with a push.
        // The pair D83D DE00 gives 0x1F600.
        const char16_t first = text.units[0];
        if (text.units.size() >= 2 && QChar::isHighSurrogate(first) && QChar::isLowSurrogate(text.units[1]))
            return QChar::surrogateToUcs4(first, text.units[1]);
        return first;
    }
    if (text.bytes.isEmpty())
        return std::nullopt;
    const uint8_t lead = uint8_t(text.bytes[0]);
    // Two bytes form one code only when they decode together and the first does not decode alone;
    // bytes 82 A0 then give 0x82A0, while "AB" gives 0x41.
    if (text.bytes.size() >= 2 && text.bytes[1] != 0 && Cp932::decode(text.bytes.left(2)) &&
        !Cp932::decode(text.bytes.left(1)))
        return uint32_t(lead) << 8 | uint8_t(text.bytes[1]);
    return lead;
}

} // namespace

std::optional<RtfCharacter> ParseRtfCharacter(const QByteArray& rtf)
{
    const qsizetype length = rtf.indexOf('\0') < 0 ? rtf.size() : rtf.indexOf('\0');
    if (length < 1 || length > kMaxTextLength)
        return std::nullopt;
    const QByteArray text = rtf.left(length);
    RtfCharacter result;
    qsizetype afterFace = 0;
    if (!ParseFont(text, result, afterFace))
        return std::nullopt;
    // Searching after the face passes over a "\f0" that stands in the font table before it.
    const auto run = CharacterRun(text, afterFace);
    if (!run)
        return std::nullopt;
    const auto decoded = DecodeRtfEscapes(run->left(kMaxCharacterBytes));
    if (!decoded)
        return std::nullopt;
    const auto code = CodeOf(*decoded, result.isUnicode);
    if (!code)
        return std::nullopt;
    result.code = *code;
    return result;
}
