#pragma once
// A character as an installed face draws it, found through the face's own
// character map and rendered by FreeType: the picture a window's glyph of
// another font is compared with. And how alike a drawn picture is to it.

#include "common/FreeTypeRaster.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

struct CharacterInFace {
    QString path;
    int index = 0;
    int unitsPerEm = 0;
    int glyph = 0; // 0 when the face has no glyph for the character
};

// The face the name stands for (as the program finds it) and its glyph of
// the character, or of its variation sequence with a selector; nullopt when
// no face is installed under that name.
std::optional<CharacterInFace> FindCharacterInFace(const QString& faceName, char32_t character, char32_t selector = 0);
// The same in a font file's face.
std::optional<CharacterInFace> FindCharacterInFile(const QString& path, int index, char32_t character,
                                                   char32_t selector = 0);

// FreeType's anti-aliased rendering of that glyph at an em of `emPixels`.
std::optional<FreeTypeBitmap> RenderCharacterInFace(const CharacterInFace& found, double emPixels);

// How alike the ink within `area` of the image is to the bitmap's ink
// (coverage of at least half): the share of pixels inked in either that are
// inked in both, after laying their ink boxes' corners on one another
// (the best of the nine placements a pixel apart). 0 when either has no ink.
double InkLikeness(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& isInk,
                   const FreeTypeBitmap& expected);
