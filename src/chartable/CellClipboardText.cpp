/*
 * Turns one character code into the byte strings put on the clipboard: rich text, Shift-JIS and
 * UTF-16LE. The rich text writes Unicode codes directly and sends other code kinds through
 * ConvertCodeToSJIS, then places the result after a font table with the escaped face name. The
 * plain forms only split codes into bytes. A code with nothing to write gives an empty array,
 * which callers test, and no state is kept between calls.
 */
#include "chartable/CellClipboardText.h"

#include "platform/CodeConversion.h"
#include "platform/Cp932.h"
#include "platform/Encodings.h"

namespace {

void AppendHexByte(QByteArray& out, uint8_t byte)
{
    // \' takes exactly two hex digits, so small values are padded: 0x0A becomes \'0a.
    out += "\\'";
    out += QByteArray::number(byte, 16).rightJustified(2, '0');
}

// "\u%u?" for each UTF-16 unit of the code point.
void AppendUnicodeGroups(QByteArray& out, uint32_t codePoint)
{
    uint16_t high = 0;
    uint16_t low = 0;
    CodePointToSurrogates(codePoint, high, low);
    for (uint16_t unit : {high, low}) {
        if (unit == 0)
            continue;
        out += "\\u";
        out += QByteArray::number(unit);
        out += '?';
    }
}

QByteArray CharsetOf(int fontKind)
{
    if (fontKind == FontKind::Latin)
        return "0 ";
    if (fontKind == FontKind::Symbol)
        return "2 ";
    return "128 ";
}

} // namespace

QByteArray RtfFontName(const QString& faceName)
{
    QByteArray out;
    // Encoding one character at a time lets the byte count tell single-byte from double-byte
    // characters; a surrogate pair stays together because half of it can't be encoded.
    for (qsizetype i = 0; i < faceName.size(); ++i) {
        const bool pair = faceName[i].isHighSurrogate() && i + 1 < faceName.size();
        const QByteArray bytes = Cp932::encodeLenient(faceName.mid(i, pair ? 2 : 1));
        if (pair)
            ++i;
        if (bytes.size() != 1) {
            for (char byte : bytes)
                AppendHexByte(out, uint8_t(byte));
            continue;
        }
        const char byte = bytes[0];
        if (byte == '\\' || byte == '{' || byte == '}')
            out += '\\';
        if (uint8_t(byte) > 0x7F)
            AppendHexByte(out, uint8_t(byte));
        else
            out += byte;
    }
    return out;
}

QByteArray CellRichText(const QString& faceName, int fontKind, uint32_t code, int codeKind, uint32_t selector)
{
    QByteArray character;
    if (codeKind == CodeKind::Unicode) {
        if (code == 0)
            return {};
        AppendUnicodeGroups(character, code);
        if (selector != 0)
            AppendUnicodeGroups(character, selector);
    } else {
        const uint32_t sjis = ConvertCodeToSJIS(code, codeKind, fontKind);
        if (sjis == 0)
            return {};
        // The lead byte goes first: 0x82A0 gives \'82\'a0, while a single-byte code such as 0x41
        // gives only \'41.
        if (sjis > 0xFF)
            AppendHexByte(character, uint8_t(sjis >> 8));
        AppendHexByte(character, uint8_t(sjis & 0xFF));
    }
    QByteArray out = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset";
    out += CharsetOf(fontKind);
    out += RtfFontName(faceName);
    out += ";}}\\f0";
    out += character;
    out += '}';
    return out;
}

QByteArray CellAnsiText(uint32_t shiftJis)
{
    QByteArray out;
    if (shiftJis == 0)
        return out;
    if (shiftJis > 0xFF)
        out += char(shiftJis >> 8);
    out += char(shiftJis & 0xFF);
    out += '\0';
    return out;
}

QByteArray CellUnicodeText(uint32_t unicode, uint32_t selector)
{
    QByteArray out;
    if (unicode == 0)
        return out;
    auto append = [&out](uint32_t codePoint) {
        uint16_t high = 0;
        uint16_t low = 0;
        CodePointToSurrogates(codePoint, high, low);
        for (uint16_t unit : {high, low})
            if (unit != 0) {
                out += char(unit & 0xFF);
                out += char(unit >> 8);
            }
    };
    append(unicode);
    if (selector != 0)
        append(selector);
    // Built by count because a "\0\0" literal would be read as an empty string.
    out += QByteArray(2, '\0');
    return out;
}
