/*
 * Finds the installed fonts that stand for a face name and produces glyphs that ordinary text
 * drawing can't give. SampleFaces keeps the families of the last name asked for and one FreeType
 * face per family, which VariationSequenceRun uses to find a glyph index that Qt then draws.
 * RenderInstalledGlyph goes the other way and has FreeType make the picture itself.
 */
#include "chartable/CharTableFonts.h"

#include "platform/FontSubstitution.h"
#include "platform/FreeTypeFace.h"
#include "platform/InstalledFonts.h"

QString ResolveFontFamily(const QString& faceName)
{
    return JapaneseFamilyFor(faceName);
}

const CharacterFaces& SampleFaces::For(const QString& faceName)
{
    // m_known tells "nothing looked up yet" from an empty face name, which equals the initial
    // m_name. Only one name is kept, so the returned reference shows other families after a call
    // with another name.
    if (!m_known || m_name != faceName) {
        m_faces = CharacterFaces(JapaneseFamiliesFor(faceName));
        m_name = faceName;
        m_known = true;
    }
    return m_faces;
}

QFont SampleFaces::FontFor(const QString& faceName, const QFont& font, const QString& text)
{
    const CharacterFaces& faces = For(faceName);
    if (faces.families().isEmpty() || text.isEmpty())
        return font;
    return CharacterFaces::RunFont(font, faces.familyFor(char32_t(text.toUcs4().value(0))));
}

std::optional<QGlyphRun> SampleFaces::VariationSequenceRun(const QFont& font, const QString& text)
{
    const QList<uint> codes = text.toUcs4();
    const auto isSelector = [](uint c) { return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF); };
    // Exactly one base character and one selector, such as U+845B U+E0100.
    if (codes.size() != 2 || !isSelector(codes[1]))
        return std::nullopt;
    const QString family = font.families().value(0, font.family());
    std::unique_ptr<FreeTypeFace>& face = m_variantFaces[family];
    // A face that can't be opened stays in the map closed, so the file isn't searched for again at
    // each paint; the glyph below is then 0.
    if (!face) {
        face = std::make_unique<FreeTypeFace>();
        QString path;
        int index = 0;
        if (FindInstalledFontFile(family, path, index))
            face->open(path, index);
    }
    const FT_UInt glyph = face->isOpen() ? FT_Face_GetCharVariantIndex(face->face(), codes[0], codes[1]) : 0;
    const QRawFont raw = QRawFont::fromFont(font);
    // The index comes from FreeType's face but is drawn by Qt's raw font, so it must lie within
    // the face's glyph count. The zero test comes first because a closed face can't be asked for
    // that count.
    if (glyph == 0 || !raw.isValid() || FT_Long(glyph) >= face->face()->num_glyphs)
        return std::nullopt;
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes({quint32(glyph)});
    run.setPositions({QPointF(0, 0)});
    return run;
}

int GlyphRunAdvance(const QGlyphRun& run)
{
    return qRound(run.rawFont().advancesForGlyphIndexes(run.glyphIndexes()).value(0).x());
}

QImage RenderInstalledGlyph(const FreeTypeFace& face, uint16_t glyph, int pixelSize, bool antialias, const QColor& colour)
{
    if (!face.isOpen() || pixelSize <= 0)
        return QImage();
    FT_Face ft = face.face();
    // This changes the size held by the FreeType face, which stays set after the call.
    if (FT_Set_Pixel_Sizes(ft, 0, FT_UInt(pixelSize)) != 0)
        return QImage();
    const FT_Int32 flags = FT_LOAD_RENDER | (antialias ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
    if (FT_Load_Glyph(ft, glyph, flags) != 0)
        return QImage();
    const FT_Bitmap& bitmap = ft->glyph->bitmap;
    // A glyph without ink, such as a space, also gives a null image.
    if (bitmap.width == 0 || bitmap.rows == 0)
        return QImage();
    QImage image(int(bitmap.width), int(bitmap.rows), QImage::Format_ARGB32_Premultiplied);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const unsigned char* line = bitmap.buffer + ptrdiff_t(row) * bitmap.pitch;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(row)));
        for (unsigned column = 0; column < bitmap.width; ++column) {
            int alpha = 0;
            // One-bit rows hold the leftmost pixel in the highest bit: column 10 is tested with
            // 0x20 in byte 1.
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                alpha = (line[column / 8] & (0x80 >> (column % 8))) ? 255 : 0;
            else
                alpha = line[column] * 255 / std::max(1, int(bitmap.num_grays) - 1);
            // The image format stores colours already multiplied by alpha.
            out[column] = qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), alpha));
        }
    }
    image.setOffset(QPoint(ft->glyph->bitmap_left, ft->glyph->bitmap_top));
    return image;
}
