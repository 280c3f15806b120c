#pragma once
// Fonts of the character table: the installed family that stands for a face
// name of the original system ("ＭＳ ゴシック", "ＭＳ 明朝", "Arial"), and a
// glyph of an installed face rendered by FreeType by glyph index.

#include <QColor>
#include <QImage>
#include <QString>

#include <cstdint>

class FreeTypeFace;

QString ResolveFontFamily(const QString& faceName);

// The glyph at an em of pixelSize, in `colour` with FreeType's coverage as
// alpha; the image's offset is the bitmap's left bearing and its top above
// the baseline. Null when the face is not open or the glyph does not render.
QImage RenderInstalledGlyph(const FreeTypeFace& face, uint16_t glyph, int pixelSize, bool antialias, const QColor& colour);
