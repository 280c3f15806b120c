#pragma once
// Whether a face draws a character: it maps the character to a glyph, and
// that glyph has ink where the character has any. Some faces map whole
// blocks to empty glyphs (a Korean face's hanja); such a character counts
// as missing from the face, so that it falls back to a face that draws it,
// as an unmapped one does.

#include <QRawFont>

#include <ft2build.h>
#include FT_FREETYPE_H

// False for a character drawn without ink (spaces, controls, format
// characters, variation selectors, fillers) and for a private-use one,
// whose look only its own font knows; true for every other.
bool CharacterHasInk(char32_t character);

bool FaceDrawsCharacter(FT_Face face, char32_t character);
bool FaceDrawsCharacter(const QRawFont& font, char32_t character);
