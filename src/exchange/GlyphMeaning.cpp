#include "exchange/GlyphMeaning.h"

#include "formats/CffCharset.h"
#include "formats/CmapLookup.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"

namespace {

// Both fonts are CID-keyed in one character collection, whose CIDs mean the
// same glyph in every font of it. An Identity ordering is none: each font
// numbers its CIDs its own way.
bool SameCollection(const CKivrelDoc& a, const CKivrelDoc& b)
{
    if (!a.HasCharsetCids() || !b.HasCharsetCids())
        return false;
    const CFF_TopDICT& ta = a.m_CFF.topDict;
    const CFF_TopDICT& tb = b.m_CFF.topDict;
    const QByteArray ordering = CffCustomString(a.m_CFF, ta.ROSOrdering);
    return !ordering.startsWith("Identity")
        && CffCustomString(a.m_CFF, ta.ROSRegistry) == CffCustomString(b.m_CFF, tb.ROSRegistry)
        && ordering == CffCustomString(b.m_CFF, tb.ROSOrdering);
}

} // namespace

CGlyphMeaningMap::CGlyphMeaningMap(const CKivrelDoc& from, const CKivrelDoc& to)
    : m_from(from), m_to(to), m_byCid(SameCollection(from, to))
{
}

uint16_t CGlyphMeaningMap::Map(uint16_t glyph) const
{
    if (!m_byCid)
        return MapByCharacter(glyph);
    const uint16_t found = glyph < m_from.m_CharData.size() ? m_to.GlyphOfCid(m_from.CidOfGlyph(glyph)) : kNoGlyph;
    return found < m_to.m_CharData.size() ? found : kNoGlyph;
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
    // A vertical form stands for the vertical form of its horizontal glyph's
    // character. The glyph-to-code map may give it that character too: then,
    // where the other font has no vertical form of it, its horizontal glyph,
    // which vertical text shows there. A glyph with a character of its own
    // goes by that.
    const uint32_t own = m_from.GlyphToUnicode(glyph);
    const uint16_t horizontal = m_from.IsVerticalFormGlyph(glyph) ? m_from.GetHorizontalFromVert(glyph) : kNoGlyph;
    const uint32_t code = horizontal == kNoGlyph ? 0 : m_from.GlyphToUnicode(horizontal);
    if (code == 0 || (own != 0 && own != code))
        return own ? glyphOf(own) : kNoGlyph;
    const uint16_t destinationHorizontal = glyphOf(code);
    if (destinationHorizontal == kNoGlyph)
        return kNoGlyph;
    const uint16_t vertical = m_to.GetVertGlyph(destinationHorizontal);
    if (vertical < count)
        return vertical;
    return own ? destinationHorizontal : kNoGlyph;
}
