#pragma once
// When a glyph number of the open font names the same glyph in another
// font. A window that draws a glyph of another font (the template behind
// the outline, the character table's samples, the preview) takes it by the
// glyph number only where that font is CID-keyed in the open font's
// character collection; any other font orders its glyphs its own way (a
// CID-keyed font in another collection or in Identity order, a name-keyed
// CFF, a TrueType font), and its glyph is found through the character.

#include <QString>

#include <ft2build.h>
#include FT_FREETYPE_H

// The registry and ordering of a CID-keyed face ("Adobe", "Japan1"); both
// empty for a face that is not CID-keyed.
struct CharacterCollection {
    QString registry;
    QString ordering;

    bool IsAdobeJapan1() const;
};

CharacterCollection CollectionOfFace(FT_Face face);
// The collection of the installed face a name stands for; empty when none
// is installed under that name.
CharacterCollection InstalledFaceCollection(const QString& faceName);

// Whether the open font, of that font kind, shares its glyph numbers with a
// face of that collection: a Japanese (Adobe-Japan1) font with an
// Adobe-Japan1 face. Other kinds are in Identity order or keyed by name and
// share their numbers with no other font.
bool SharesGlyphNumbers(int fontKind, const CharacterCollection& faceCollection);
