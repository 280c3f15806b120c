#pragma once
// When a glyph of the open font names a glyph of another face. A window that
// draws a glyph of another face (the template behind the outline, the
// character table's samples and pop-ups, the preview) takes it by number only
// where both the open font and the face are CID-keyed in Adobe-Japan1, and
// then through both charsets: the open glyph's CID, then the face's glyph of
// that CID. A subset keeps its CIDs while its glyph numbers run 0, 1, 2…, so
// a glyph number is never taken as a CID. Any other pair (a name-keyed CFF,
// a font in Identity order, TrueType, Type 1) goes through the character.

#include <QString>

#include <cstdint>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

// The registry and ordering of a CID-keyed font ("Adobe", "Japan1"); both
// empty for a font that is not CID-keyed.
struct CharacterCollection {
    QString registry;
    QString ordering;

    bool IsAdobeJapan1() const;
};

CharacterCollection CollectionOfFace(FT_Face face);

// Whether a glyph of a font of the one collection crosses to a face of the
// other by its CID: both Adobe-Japan1. Identity order shares no CIDs.
bool CrossesByCid(const CharacterCollection& font, const CharacterCollection& face);

// A face's collection and, for an Adobe-Japan1 face, its glyph of each CID
// read from its charset.
class FaceCids {
public:
    FaceCids() = default;
    explicit FaceCids(FT_Face face);

    const CharacterCollection& Collection() const { return m_collection; }
    // The face's glyph of the CID; 0 when it has none.
    unsigned GlyphOfCid(uint32_t cid) const;

private:
    CharacterCollection m_collection;
    std::vector<uint16_t> m_glyphOfCid;
};

// The CIDs of the installed face a name stands for; empty when none is
// installed under that name.
FaceCids InstalledFaceCids(const QString& faceName);
