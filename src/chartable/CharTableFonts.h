#pragma once
// Fonts of the character table: the installed family that stands for a face
// name of the original system ("ＭＳ ゴシック", "ＭＳ 明朝", "Arial"), and a
// glyph of an installed face rendered by FreeType by glyph index.

#include "platform/CharacterFaces.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <cstdint>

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

private:
    QString m_name;
    bool m_known = false;
    CharacterFaces m_faces;
};

// The glyph at an em of pixelSize, in `colour` with FreeType's coverage as
// alpha; the image's offset is the bitmap's left bearing and its top above
// the baseline. Null when the face is not open or the glyph does not render.
QImage RenderInstalledGlyph(const FreeTypeFace& face, uint16_t glyph, int pixelSize, bool antialias, const QColor& colour);
