/*
 * Decides whether a face really shows a character, for FreeType faces and for Qt raw fonts. Both
 * overloads first require a mapped glyph, then accept it at once if the character needs no ink,
 * and only otherwise look for an outline or image.
 */
#include "platform/CharacterInk.h"

#include <QChar>
#include <QPainterPath>

bool CharacterHasInk(char32_t c)
{
    if (QChar::isSpace(c) || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF))
        return false;
    // The Hangul fillers and the blank Braille pattern are letters without ink.
    if (c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0 || c == 0x2800)
        return false;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        return true;
    }
}

bool FaceDrawsCharacter(FT_Face face, char32_t character)
{
    const FT_UInt glyph = face ? FT_Get_Char_Index(face, FT_ULong(character)) : 0;
    if (glyph == 0)
        return false;
    // An empty glyph is right for a space, and nothing can be concluded from one for a private-use
    // character, so being mapped is enough.
    if (!CharacterHasInk(character))
        return true;
    // Loading unscaled gives the outline in font units, so no size has to be set on the face
    // first. It replaces whatever the face's glyph slot held.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0)
        return false;
    const FT_GlyphSlot slot = face->glyph;
    // An outline without points is an empty glyph, which counts as missing.
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE)
        return slot->outline.n_points > 0;
    return slot->format != FT_GLYPH_FORMAT_BITMAP || (slot->bitmap.width > 0 && slot->bitmap.rows > 0);
}

bool FaceDrawsCharacter(const QRawFont& font, char32_t character)
{
    if (!font.isValid() || !font.supportsCharacter(uint(character)))
        return false;
    if (!CharacterHasInk(character))
        return true;
    const QList<quint32> glyphs = font.glyphIndexesForString(
        QString::fromUcs4(&character, 1));
    if (glyphs.isEmpty() || glyphs.front() == 0)
        return false;
    // A face of bitmaps alone has no outlines: its ink is in its images.
    return !font.pathForGlyph(glyphs.front()).isEmpty() || !font.boundingRect(glyphs.front()).isEmpty();
}
