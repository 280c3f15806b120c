/*
 * Looks up a character's glyph in a font face, renders it with FreeType and scores how closely a
 * drawn picture matches it. A face name is first resolved to a file and face index; the result
 * carries these with the glyph and em size, so rendering can open the face again by itself. The
 * comparison reduces both pictures to yes-or-no ink cropped to its bounding box, so position and
 * shades of grey do not count, but size and shape do.
 */
#include "common/CharacterInFace.h"

#include "platform/FontCatalog.h"
#include "platform/FreeTypeFace.h"

#include <algorithm>
#include <vector>

std::optional<CharacterInFace> FindCharacterInFace(const QString& faceName, char32_t character, char32_t selector)
{
    InstalledFace installed;
    if (!FontCatalog::FindFace(faceName, installed))
        return std::nullopt;
    return FindCharacterInFile(installed.file, installed.index, character, selector);
}

std::optional<CharacterInFace> FindCharacterInFile(const QString& path, int index, char32_t character,
                                                   char32_t selector)
{
    FreeTypeFace face;
    if (!face.open(path, index))
        return std::nullopt;
    CharacterInFace found;
    found.path = path;
    found.index = index;
    found.unitsPerEm = face.face()->units_per_EM;
    // With a selector, FreeType answers 0 for a sequence the face does not list; it does not fall
    // back to the plain character's glyph.
    found.glyph = selector != 0 ? int(FT_Face_GetCharVariantIndex(face.face(), FT_ULong(character), FT_ULong(selector)))
                                : int(FT_Get_Char_Index(face.face(), FT_ULong(character)));
    return found;
}

std::optional<FreeTypeBitmap> RenderCharacterInFace(const CharacterInFace& found, double emPixels)
{
    // Glyph 0 would draw the face's missing-glyph shape, and an em of 0 would divide by zero
    // below.
    if (found.glyph == 0 || found.unitsPerEm <= 0)
        return std::nullopt;
    const FreeTypeRaster raster(found.path, found.index);
    // The scale is pixels per font unit: 24 pixels at 1000 units per em give 0.024.
    return raster.Render(found.glyph, emPixels / found.unitsPerEm, false);
}

namespace {

// Ink pixels relative to their ink box's top-left corner.
struct InkSet {
    QRect box;
    std::vector<bool> ink; // row by row over the box

    // Points outside the box count as blank, so the shifted comparison may read past the edges.
    bool At(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < box.width() && y < box.height() && ink[size_t(y * box.width() + x)];
    }
};

// The first pass finds the ink's bounds and the second stores the pixels within them, so `inked`
// must answer the same both times. Without ink the box stays empty and nothing is stored.
InkSet InkOf(int width, int height, const std::function<bool(int, int)>& inked)
{
    InkSet set;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (inked(x, y))
                set.box |= QRect(x, y, 1, 1);
    set.ink.resize(size_t(std::max(0, set.box.width() * set.box.height())));
    for (int y = 0; y < set.box.height(); ++y)
        for (int x = 0; x < set.box.width(); ++x)
            set.ink[size_t(y * set.box.width() + x)] = inked(set.box.left() + x, set.box.top() + y);
    return set;
}

} // namespace

double InkLikeness(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& isInk,
                   const FreeTypeBitmap& expected)
{
    // Clipping keeps image.pixel() within the image when the area reaches over its edge.
    const QRect inside = area & image.rect();
    const InkSet drawn = InkOf(inside.width(), inside.height(), [&](int x, int y) {
        return isInk(image.pixel(inside.left() + x, inside.top() + y));
    });
    const InkSet wanted = InkOf(expected.width, expected.rows, [&](int x, int y) { return expected.At(x, y) >= 128; });
    if (drawn.box.isEmpty() || wanted.box.isEmpty())
        return 0;
    double best = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int both = 0, either = 0;
            // A shift of one pixel can push ink to -1 or one past the larger box. The loops cover
            // that rim; otherwise such ink would be missing from `either` and raise the score.
            const int width = std::max(drawn.box.width(), wanted.box.width()) + 2;
            const int height = std::max(drawn.box.height(), wanted.box.height()) + 2;
            for (int y = -1; y < height; ++y)
                for (int x = -1; x < width; ++x) {
                    const bool a = drawn.At(x, y);
                    const bool b = wanted.At(x + dx, y + dy);
                    both += a && b;
                    either += a || b;
                }
            // A solid 10 by 10 block against an 11 by 10 one shares 100 of 110 pixels, about 0.91.
            best = std::max(best, either ? double(both) / either : 0.0);
        }
    return best;
}
