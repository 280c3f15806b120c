#pragma once
// Fonts of the character table: the installed family that stands for a face
// name of the original system ("ＭＳ ゴシック", "ＭＳ 明朝", "Arial"), and a
// glyph of an installed face rendered by FreeType by glyph index.

#include "platform/CharacterFaces.h"

#include <QColor>
#include <QGlyphRun>
#include <QImage>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

class FreeTypeFace;

QString ResolveFontFamily(const QString& faceName);

// The families a sample face name is drawn with, and which of them draws
// each character (a Latin face's kana and kanji from the Japanese face that
// goes with it): asked of the font configuration once for each name, not at
// every paint.
class SampleFaces {
public:
    const CharacterFaces& For(const QString& faceName);
    // The sample font for the text: `font` in the family that draws its
    // first character.
    QFont FontFor(const QString& faceName, const QFont& font, const QString& text);
    // A text of one variation sequence as the font's face draws it: the
    // face's glyph of the sequence, since Qt's text drawing leaves the
    // selector out. Nothing for any other text or a sequence the face does
    // not list (the text then draws the base character, as the face would).
    std::optional<QGlyphRun> VariationSequenceRun(const QFont& font, const QString& text);

private:
    QString m_name;
    bool m_known = false;
    CharacterFaces m_faces;
    std::map<QString, std::unique_ptr<FreeTypeFace>> m_variantFaces; // by family
};

// The advance of a run's first glyph in whole pixels.
int GlyphRunAdvance(const QGlyphRun& run);

// The glyph at an em of pixelSize, in `colour` with FreeType's coverage as
// alpha; the image's offset is the bitmap's left bearing and its top above
// the baseline. Null when the face is not open or the glyph does not render.
QImage RenderInstalledGlyph(const FreeTypeFace& face, uint16_t glyph, int pixelSize, bool antialias, const QColor& colour);
