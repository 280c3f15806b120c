#pragma once
// Draws the preview's characters one at a time from the face's font file as
// the font configuration gives it (a temporarily installed copy included).
// HarfBuzz maps a code and its variation selector to a glyph; in vertical
// frames of Japanese fonts it shapes top to bottom with the vertical forms
// (vert, vrt2) on. There a glyph stands upright when the vertical forms
// replaced it or when its advance is a full em; any other glyph is turned a
// quarter clockwise, as are all glyphs of vertical frames of other fonts.
// Kerning and proportional metrics are off: the advances are the layout's.
// A character the face lacks (or maps to an empty glyph though it has ink)
// comes from the gaiji file linked to the face, else from the Japanese face
// that goes with it, as the text tool takes it. Of the files a face is
// installed as, the one HarfBuzz reads is drawn. A glyph number names a
// glyph of the edited font's own face, and of another face only where that
// face is CID-keyed in the font's character collection; any other face
// draws the character of the font's glyph of that number.

#include "platform/GlyphNumberSharing.h"
#include "sysfonts/GlyphPreviewWaku.h"

#include <QHash>
#include <QFile>
#include <QRawFont>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

struct ShapedPreviewGlyph {
    bool found = false;
    uint32_t glyph = 0;
    bool upright = true;
    // Where the glyph's horizontal origin lies from the pen, in font units
    // (x right, y up); for upright vertical glyphs the pen is the column's top centre.
    int xOffset = 0;
    int yOffset = 0;
    int unitsPerEm = 1000;
};

// Whose glyph numbers a frame's glyph-number references are.
struct PreviewGlyphNumbers {
    bool ownFace = false; // the frame shows the edited font's own face
};

// The edited font's character collection and each glyph's CID, by glyph.
struct PreviewFontCids {
    CharacterCollection collection;
    std::vector<uint16_t> cids;
};

class CPreviewGlyphRenderer {
public:
    CPreviewGlyphRenderer();
    ~CPreviewGlyphRenderer();

    // The edited font's character and selector of a glyph; false for a glyph
    // without one.
    using GlyphCharacter = std::function<bool(uint32_t glyph, uint32_t& code, uint32_t& selector)>;
    void SetGlyphCharacter(GlyphCharacter characterOf) { m_characterOf = std::move(characterOf); }
    // Reads the edited font's CIDs, the first time a glyph number asks after
    // this call or Clear().
    using FontCids = std::function<PreviewFontCids()>;
    void SetFontCids(FontCids cidsOf)
    {
        m_cidsOf = std::move(cidsOf);
        m_fontCids.reset();
    }

    // How the character is set in that face.
    ShapedPreviewGlyph Shape(const QString& face, const GlyphPreviewChar& ch, bool vertical, bool verticalForms,
                             const PreviewGlyphNumbers& numbers);
    // Draws a placed character of a frame at the resolution's vertical dpi.
    void Draw(QPainter& painter, const CGlyphPreviewWaku& frame, const PlacedPreviewChar& placed, int dpiY);
    // Forgets every opened face and gaiji link (after fonts were installed or
    // removed, or the links changed).
    void Clear();

private:
    struct Face;
    Face* OpenFace(const QString& path, int index);
    Face* NamedFace(const QString& faceName);
    Face* GaijiFace(const QString& faceName);
    const QStringList& PartnersOf(const QString& faceName);
    Face* FaceFor(const QString& faceName, const GlyphPreviewChar& ch);
    // The edited font's CIDs, read once.
    const PreviewFontCids& FontCidsRead() const;
    // The character itself; for a glyph number, the glyph itself in the
    // edited font's own face, the face's glyph of its CID where both are
    // Adobe-Japan1 fonts, else the edited font's character of that glyph;
    // nullopt when there is none.
    std::optional<GlyphPreviewChar> CharacterIn(const Face& face, const QString& faceName, const GlyphPreviewChar& ch,
                                                const PreviewGlyphNumbers& numbers) const;
    QRawFont RawFont(Face& face, double pixelSize);

    QHash<QString, std::shared_ptr<Face>> m_faces;
    QHash<QString, Face*> m_byName;
    QHash<QString, QString> m_gaijiFiles; // linked file by face name
    QHash<QString, QStringList> m_partners; // the Japanese faces that go with a face name
    GlyphCharacter m_characterOf;
    FontCids m_cidsOf;
    mutable std::optional<PreviewFontCids> m_fontCids;
    Face* m_lastFace = nullptr;
};
