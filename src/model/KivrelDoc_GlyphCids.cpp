/*
 * Maps glyph ids to CIDs and back for fonts whose CFF charset does not simply number its glyphs in
 * order, and restates the built-in vertical forms in glyph ids. ReadCharset fills m_GlyphCids and
 * its inverse m_CidGlyphs together; while both are empty, the lookups take glyph id and CID as the
 * same number. The built-in forms must come last, because BuiltInFormsByGlyph finds its glyphs
 * through that inverse.
 */
#include "model/KivrelDoc.h"

#include "formats/CffCharset.h"
#include "formats/CmapLookup.h"
#include "formats/VerticalFormsBuiltIn.h"

#include <algorithm>

bool CKivrelDoc::ReadCharset(const ByteReader& file)
{
    // Cleared before anything can return, so a font that fails or needs no map does not keep the
    // previous one's.
    m_GlyphCids.clear();
    m_CidGlyphs.clear();
    m_BuiltInVertByGlyph.clear();
    m_BuiltInVrt2ByGlyph.clear();
    m_bCharsetCids = false;
    const sfnt_TableDirectoryEntry* cff = FindTable(SfntTag::CFF);
    CffSourceCharset charset;
    if (!cff || !ReadSourceCharset(file.sub(cff->offset, cff->length), m_CFF, charset))
        return false;
    if (m_bTrueTypeSource || !charset.cidKeyed)
        return true;
    m_bCharsetCids = true;
    // The program's own fonts, and most others, number their glyphs by CID:
    // nothing to keep for them.
    if (IsIdentityCharset(charset.ids))
        return true;
    m_GlyphCids = std::move(charset.ids);
    // One slot for each CID up to the highest: CIDs 0, 5 and 9 make ten slots, seven of them
    // kNoGlyph.
    m_CidGlyphs.assign(size_t(*std::max_element(m_GlyphCids.begin(), m_GlyphCids.end())) + 1, kNoGlyph);
    // Where a charset names a CID twice, its first glyph holds it.
    for (size_t g = m_GlyphCids.size(); g-- > 0;)
        m_CidGlyphs[m_GlyphCids[g]] = uint16_t(g);
    // The built-in forms are Adobe-Japan1's: another collection's CIDs name
    // other characters.
    if (IsAdobeJapan1Cff(m_CFF)) {
        m_BuiltInVertByGlyph = BuiltInFormsByGlyph(BuiltInVertForms());
        m_BuiltInVrt2ByGlyph = BuiltInFormsByGlyph(BuiltInVrt2Forms());
    }
    return true;
}

std::vector<CLMT_vert> CKivrelDoc::BuiltInFormsByGlyph(std::span<const CLMT_vert> byCid) const
{
    std::vector<CLMT_vert> byGlyph;
    for (const CLMT_vert& pair : byCid) {
        const uint16_t horizontal = GlyphOfCid(pair.horizontal);
        const uint16_t vertical = GlyphOfCid(pair.vertical);
        // A pair is kept only when the font has both of its glyphs.
        if (horizontal != kNoGlyph && vertical != kNoGlyph)
            byGlyph.push_back({horizontal, vertical});
    }
    return byGlyph;
}

uint16_t CKivrelDoc::CidOfGlyph(uint16_t glyph) const
{
    // A glyph past the end of the charset is answered with its own number.
    return glyph < m_GlyphCids.size() ? m_GlyphCids[glyph] : glyph;
}

uint16_t CKivrelDoc::GlyphOfCid(uint32_t cid) const
{
    if (m_GlyphCids.empty())
        return cid < m_CharData.size() ? uint16_t(cid) : kNoGlyph;
    return cid < m_CidGlyphs.size() ? m_CidGlyphs[cid] : kNoGlyph;
}

uint32_t CKivrelDoc::LastCid() const
{
    if (m_GlyphCids.empty())
        return m_CharData.empty() ? 0 : uint32_t(m_CharData.size() - 1);
    return uint32_t(m_CidGlyphs.size() - 1);
}
