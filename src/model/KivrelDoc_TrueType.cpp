// Sources with TrueType outlines, read by the batch tools: loca and mort,
// glyph outlines from glyf with their TrueType points, and the lookups by
// character code those tools ask.

#include "formats/CmapLookup.h"
#include "formats/GlyfReader.h"
#include "model/KivrelDoc.h"

// Loads loca and mort into the document and turns a character code into outline points. A code
// becomes a glyph through GetGlyphIndex, loca gives that glyph's offset, and GlyfReader decodes
// the glyf bytes there, after which the outline is moved to the glyph's left side bearing. The
// table directory, maxp and head have to be in place before loca is read, since its glyph count
// and offset format come from them.
void CKivrelDoc::ReadLocaTable(const ByteReader& file)
{
    const sfnt_TableDirectoryEntry* entry = FindTable(SfntTag::loca);
    if (!entry) {
        m_loca = LocaTable();
        return;
    }
    // Read into a local first: if sub throws for a range outside the file, m_loca keeps what it
    // held.
    LocaTable loca;
    loca.Read(file.sub(entry->offset, entry->length), m_maxp.numGlyphs, m_head.indexToLocFormat);
    m_loca = std::move(loca);
}

void CKivrelDoc::ReadMortTable(const ByteReader& file)
{
    const sfnt_TableDirectoryEntry* entry = FindTable(SfntTag::mort);
    if (!entry) {
        m_mort.Clear();
        return;
    }
    m_mort.Read(file.sub(entry->offset, entry->length));
}

uint32_t CKivrelDoc::GetLocaOffset(uint16_t glyph) const
{
    return m_loca.Offset(glyph);
}

int64_t CKivrelDoc::GetNextLocaOffset(uint16_t glyph) const
{
    return m_loca.NextOffset(glyph);
}

bool CKivrelDoc::HasGlyfData(uint16_t glyph) const
{
    return m_loca.HasData(glyph);
}

namespace {

// A missing glyf table and one whose range leaves the file both give an empty reader.
ByteReader GlyfBytes(const CKivrelDoc& doc, const ByteReader& file)
{
    const sfnt_TableDirectoryEntry* glyf = doc.FindTable(SfntTag::glyf);
    if (!glyf)
        return ByteReader();
    try {
        return file.sub(glyf->offset, glyf->length);
    } catch (const ByteReadError&) {
        return ByteReader();
    }
}

} // namespace

void CKivrelDoc::ReadGlyfComponentOutline(std::vector<CGlyphPoint>& outline, const ByteReader& file,
                                          uint16_t glyph) const
{
    // Nothing is cleared on this early return: outline keeps whatever the caller passed in, unlike
    // in ReadGlyfGlyph.
    if (!m_ttc.isSfnt || (m_loca.indexToLocFormat != 0 && m_loca.indexToLocFormat != 1) || !HasGlyfData(glyph))
        return;
    GlyfReader(GlyfBytes(*this, file), m_loca).ReadGlyph(GetLocaOffset(glyph), outline);
}

void CKivrelDoc::ReadGlyfGlyph(std::vector<CGlyphPoint>& outline, uint32_t code, uint32_t selector, int codeKind,
                               int vertical, const ByteReader& file, uint32_t glyfOffset) const
{
    outline.clear();
    // Zero asks for the offset to be looked up. With any other offset the code serves only to find
    // the side bearing.
    if (glyfOffset == 0) {
        // A code without a glyph, or a glyph without data, reads as empty
        // rather than as whatever stands at offset 0.
        if (!HasGlyfDataForCode(code, selector, codeKind, vertical))
            return;
        glyfOffset = GetLocaOffsetForCode(code, selector, codeKind, vertical);
    }
    const GlyfHeader header = GlyfReader(GlyfBytes(*this, file), m_loca).ReadGlyph(glyfOffset, outline);
    // The glyf format gives composite glyphs a negative count, so they go on to be aligned too.
    if (header.numberOfContours == 0)
        return;
    AlignGlyfOutlineToLsb(outline, header.xMin, code, codeKind, vertical);
}

void CKivrelDoc::AlignGlyfOutlineToLsb(std::vector<CGlyphPoint>& outline, int16_t xMin, uint32_t code, int codeKind,
                                       int vertical) const
{
    const int16_t lsb = GetLeftSideBearingForCode(code, codeKind, vertical);
    if (lsb == xMin)
        return;
    // With xMin 50 and a bearing of 30 the shift is -20, which puts a point at x = 50 on 30.
    const int shift = lsb - xMin;
    for (CGlyphPoint& point : outline)
        point.x = int16_t(point.x + shift);
}

uint16_t CKivrelDoc::GetTrueTypeVerticalGlyph(uint16_t glyph) const
{
    // A mort table that is present decides alone. Without GSUB, GetVertGlyph could still answer
    // from the built-in tables, so it is not asked.
    if (!m_mort.present)
        return FindTable(SfntTag::GSUB) ? GetVertGlyph(glyph) : kNoGlyph;
    for (const MortPair& pair : m_mort.pairs) {
        // The first pair for the glyph ends the search, even when its substitute is out of range.
        if (pair.glyph == glyph)
            return pair.substitute < m_maxp.numGlyphs ? pair.substitute : kNoGlyph;
    }
    return kNoGlyph;
}

uint32_t CKivrelDoc::GetLocaOffsetForCode(uint32_t code, uint32_t selector, int codeKind, int vertical) const
{
    return GetLocaOffset(GetGlyphIndex(code, selector, codeKind, vertical));
}

int16_t CKivrelDoc::GetLeftSideBearingForCode(uint32_t code, int codeKind, int vertical) const
{
    return GetLeftSideBearing(GetGlyphIndex(code, 0, codeKind, vertical));
}

bool CKivrelDoc::HasGlyfDataForCode(uint32_t code, uint32_t selector, int codeKind, int vertical) const
{
    if (!HasGlyphForCode(code, selector, codeKind))
        return false;
    const uint16_t glyph = GetGlyphIndex(code, selector, codeKind, vertical);
    // kNoGlyph is ruled out before the value is used as an index into loca.
    return glyph != kNoGlyph && HasGlyfData(glyph);
}
