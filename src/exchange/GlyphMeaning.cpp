#include "exchange/GlyphMeaning.h"

#include "formats/CffCharset.h"
#include "formats/CmapLookup.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"

#include <optional>

namespace {

// The CID of every glyph of a CID-keyed font; nothing for a font of
// another keying or one whose charset does not read.
std::optional<std::vector<uint16_t>> CidsOfGlyphs(const CKivrelDoc& doc, const ByteReader& file)
{
    const sfnt_TableDirectoryEntry* cff = doc.FindTable(SfntTag::CFF);
    if (!cff || doc.m_bTrueTypeSource || !IsCidKeyedCff(doc.m_CFF))
        return std::nullopt;
    std::vector<uint16_t> ids;
    try {
        if (!ParseCffCharset(file.sub(cff->offset, cff->length), doc.m_CFF.topDict.charset,
                             int(doc.m_CharData.size()), true, ids))
            return std::nullopt;
    } catch (const ByteReadError&) {
        return std::nullopt;
    }
    return ids;
}

bool SameCollection(const CKivrelDoc& a, const CKivrelDoc& b)
{
    const CFF_TopDICT& ta = a.m_CFF.topDict;
    const CFF_TopDICT& tb = b.m_CFF.topDict;
    return CffCustomString(a.m_CFF, ta.ROSRegistry) == CffCustomString(b.m_CFF, tb.ROSRegistry)
        && CffCustomString(a.m_CFF, ta.ROSOrdering) == CffCustomString(b.m_CFF, tb.ROSOrdering);
}

} // namespace

CGlyphMeaningMap::CGlyphMeaningMap(const CKivrelDoc& from, const ByteReader& fromFile, const CKivrelDoc& to,
                                   const ByteReader& toFile)
    : m_from(from), m_to(to)
{
    std::optional<std::vector<uint16_t>> fromCids = CidsOfGlyphs(from, fromFile);
    std::optional<std::vector<uint16_t>> toCids = fromCids ? CidsOfGlyphs(to, toFile) : std::nullopt;
    if (!fromCids || !toCids || !SameCollection(from, to))
        return;
    m_fromCids = std::move(*fromCids);
    m_toGlyphOfCid.assign(0x10000, kNoGlyph);
    // Where a charset names a CID twice, its first glyph holds it.
    for (size_t g = toCids->size(); g-- > 0;)
        m_toGlyphOfCid[(*toCids)[g]] = uint16_t(g);
}

uint16_t CGlyphMeaningMap::Map(uint16_t glyph) const
{
    if (m_fromCids.empty())
        return MapByCharacter(glyph);
    return glyph < m_fromCids.size() ? m_toGlyphOfCid[m_fromCids[glyph]] : kNoGlyph;
}

uint16_t CGlyphMeaningMap::MapByCharacter(uint16_t glyph) const
{
    const size_t count = m_to.m_CharData.size();
    const auto glyphOf = [&](uint32_t code) {
        const uint16_t found = m_to.GetGlyphIndex(code, 0, CodeKind::Unicode, 0);
        return found < count ? found : kNoGlyph;
    };
    if (glyph >= m_from.m_CharData.size())
        return kNoGlyph;
    if (const uint32_t code = m_from.GlyphToUnicode(glyph))
        return glyphOf(code);
    // An unencoded vertical form stands for its horizontal glyph's character.
    if (!m_from.IsVerticalFormGlyph(glyph))
        return kNoGlyph;
    const uint32_t code = m_from.GlyphToUnicode(m_from.GetHorizontalFromVert(glyph));
    const uint16_t horizontal = code ? glyphOf(code) : kNoGlyph;
    if (horizontal == kNoGlyph)
        return kNoGlyph;
    const uint16_t vertical = m_to.GetVertGlyph(horizontal);
    return vertical < count ? vertical : kNoGlyph;
}
