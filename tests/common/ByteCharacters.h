#pragma once
// The character a single byte of a font's code tables stands for, written
// out apart from the program's own tables: what the character table's
// samples and the glyph sheet's reference characters must show.

#include "platform/CodeConversion.h"

#include <QString>

#include <cstdint>

// Windows-1252 as the user's keyboard and documents know it: every byte its
// own character but the five the code page leaves out (0 here).
inline uint32_t Windows1252Char(uint32_t byte)
{
    static constexpr char16_t kHigh[32] = {u'€', 0,      u'‚', u'ƒ', u'„', u'…', u'†', u'‡', u'ˆ', u'‰', u'Š',
                                           u'‹', u'Œ', 0,      u'Ž', 0,      0,      u'‘', u'’', u'“', u'”', u'•',
                                           u'–', u'—', u'˜', u'™', u'š', u'›', u'œ', 0,      u'ž', u'Ÿ'};
    return byte >= 0x80 && byte <= 0x9F ? kHigh[byte - 0x80] : byte;
}

// What a byte must show: its character in a visible form (the soft hyphen
// as the hyphen its glyph is), nothing for a control.
inline QString ExpectedByteSample(uint32_t byte, int fontKind)
{
    uint32_t code = byte;
    if (fontKind == FontKind::Latin || fontKind == FontKind::Symbol)
        code = Windows1252Char(byte);
    else if (byte >= 0xA1 && byte <= 0xDF)
        code = 0xFF61 + (byte - 0xA1); // half-width katakana
    if (code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F))
        return QString();
    return code == 0xAD ? QStringLiteral("-") : QString(QChar(char16_t(code)));
}
