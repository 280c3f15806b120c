/*
 * Reads a face's CID charset through FreeType and inverts it into a table from CID to glyph
 * number. The collection is read first and decides whether the table is built; for a face outside
 * Adobe-Japan1 it stays empty, so every lookup gives 0.
 */
#include "platform/GlyphNumberSharing.h"

#include "platform/FreeTypeFace.h"
#include "platform/InstalledFonts.h"

#include <algorithm>

#include FT_CID_H

bool CharacterCollection::IsAdobeJapan1() const
{
    return registry == QLatin1String("Adobe") && ordering == QLatin1String("Japan1");
}

CharacterCollection CollectionOfFace(FT_Face face)
{
    const char* registry = nullptr;
    const char* ordering = nullptr;
    FT_Int supplement = 0;
    FT_Bool cidKeyed = 0;
    // A name-keyed CFF answers the question of its registry with an error.
    if (!face || FT_Get_CID_Is_Internally_CID_Keyed(face, &cidKeyed) != 0 || !cidKeyed
        || FT_Get_CID_Registry_Ordering_Supplement(face, &registry, &ordering, &supplement) != 0 || !registry
        || !ordering)
        return {};
    return {QString::fromLatin1(registry), QString::fromLatin1(ordering)};
}

bool CrossesByCid(const CharacterCollection& font, const CharacterCollection& face)
{
    return font.IsAdobeJapan1() && face.IsAdobeJapan1();
}

FaceCids::FaceCids(FT_Face face) : m_collection(CollectionOfFace(face))
{
    // No other face takes a glyph by CID.
    if (!m_collection.IsAdobeJapan1())
        return;
    // The cap keeps the last glyph number at 0xFFFF, which still fits the table's uint16_t; glyph
    // 0 is skipped because 0 marks a CID without a glyph.
    const FT_Long count = std::min<FT_Long>(face->num_glyphs, 0x10000);
    for (FT_Long glyph = 1; glyph < count; ++glyph) {
        FT_UInt cid = 0;
        if (FT_Get_CID_From_Glyph_Index(face, FT_UInt(glyph), &cid) != 0 || cid == 0 || cid > 0xFFFF)
            continue;
        // Grows to the highest CID met: glyph 1 with CID 843 makes 844 entries, and the unfilled
        // ones read 0.
        if (cid >= m_glyphOfCid.size())
            m_glyphOfCid.resize(cid + 1, 0);
        // Where a charset names a CID twice, its first glyph holds it.
        if (m_glyphOfCid[cid] == 0)
            m_glyphOfCid[cid] = uint16_t(glyph);
    }
}

unsigned FaceCids::GlyphOfCid(uint32_t cid) const
{
    return cid < m_glyphOfCid.size() ? m_glyphOfCid[cid] : 0;
}

FaceCids InstalledFaceCids(const QString& faceName)
{
    QString path;
    int index = 0;
    FreeTypeFace face;
    if (!FindInstalledFontFile(faceName, path, index) || !face.open(path, index))
        return {};
    // The result copies the strings and numbers out, so it outlives the local face.
    return FaceCids(face.face());
}
