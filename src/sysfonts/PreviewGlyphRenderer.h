#pragma once
// Draws the preview's characters one at a time from the face's font file as
// the font configuration gives it (a temporarily installed copy included).
// HarfBuzz maps a code and its variation selector to a glyph; in vertical
// frames of Japanese fonts it shapes top to bottom with the vertical forms
// (vert, vrt2) on. There a glyph stands upright when the vertical forms
// replaced it or when its advance is a full em; any other glyph is turned a
// quarter clockwise, as are all glyphs of vertical frames of other fonts.
// Kerning and proportional metrics are off: the advances are the layout's.
// A character the face lacks comes from the gaiji file linked to the face.

#include "sysfonts/GlyphPreviewWaku.h"

#include <QHash>
#include <QFile>
#include <QRawFont>
#include <QString>

#include <memory>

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

class CPreviewGlyphRenderer {
public:
    CPreviewGlyphRenderer();
    ~CPreviewGlyphRenderer();

    // How the character is set in that face.
    ShapedPreviewGlyph Shape(const QString& face, const GlyphPreviewChar& ch, bool vertical, bool verticalForms);
    // Draws a placed character of a frame at the resolution's vertical dpi.
    void Draw(QPainter& painter, const CGlyphPreviewWaku& frame, const PlacedPreviewChar& placed, int dpiY);
    // Forgets every opened face and gaiji link (after fonts were installed or
    // removed, or the links changed).
    void Clear();

private:
    struct Face;
    Face* OpenFace(const QString& path, int index);
    Face* FaceFor(const QString& faceName, const GlyphPreviewChar& ch);
    QRawFont RawFont(Face& face, double pixelSize);

    QHash<QString, std::shared_ptr<Face>> m_faces;
    QHash<QString, Face*> m_byName;
    QHash<QString, QString> m_gaijiFiles; // linked file by face name
    Face* m_lastFace = nullptr;
};
