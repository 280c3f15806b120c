/*
 * Turns a character code or font byte into the text displayed for it. Single characters from both
 * the byte and the Shift-JIS routes pass through VisibleCodeText, which blanks controls.
 */
#include "platform/CodeSampleText.h"

#include "platform/CodeConversion.h"
#include "platform/Cp932.h"
#include "platform/Encodings.h"

QString VisibleCodeText(uint32_t code)
{
    if (code <= 0x1F || (code >= 0x7F && code <= 0x9F))
        return QString();
    return CodePointsToUtf16(code == 0xAD ? uint32_t(u'-') : code, 0);
}

QString SingleByteFontByteText(uint32_t byte, int fontKind)
{
    // SingleByteFontChar leaves these two bytes as C1 controls, which would show as nothing.
    if (fontKind == FontKind::Symbol && (byte == 0x8E || byte == 0x9E))
        return VisibleCodeText(byte == 0x8E ? 0x17D : 0x17E);
    return VisibleCodeText(SingleByteFontChar(byte & 0xFF));
}

QString ShiftJisCodeText(uint32_t sjis)
{
    QByteArray bytes;
    // 0x82A0 becomes the bytes 0x82, 0xA0; a code up to 0xFF stays one byte.
    if (sjis > 0xFF)
        bytes.append(char(sjis >> 8));
    bytes.append(char(sjis & 0xFF));
    const std::optional<QString> text = Cp932::decode(bytes);
    if (!text)
        return QString();
    return text->size() == 1 ? VisibleCodeText(text->front().unicode()) : *text;
}
