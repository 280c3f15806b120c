#include "model/DocumentCids.h"

#include "formats/CffCharset.h"
#include "model/KivrelDoc.h"

#include <algorithm>

CharacterCollection DocumentCollection(const CKivrelDoc& doc)
{
    if (doc.m_bTrueTypeSource || !doc.FindTable(SfntTag::CFF) || !IsCidKeyedCff(doc.m_CFF))
        return {};
    const CFF_TopDICT& top = doc.m_CFF.topDict;
    return {QString::fromLatin1(CffCustomString(doc.m_CFF, top.ROSRegistry)),
            QString::fromLatin1(CffCustomString(doc.m_CFF, top.ROSOrdering))};
}

std::vector<uint16_t> DocumentGlyphCids(const CKivrelDoc& doc)
{
    if (!doc.FindTable(SfntTag::CFF) || doc.m_bTrueTypeSource || !IsCidKeyedCff(doc.m_CFF))
        return {};
    const size_t count = std::min<size_t>(doc.m_CharData.size(), 0x10000);
    const bool unsaved = !doc.HoldsFontFile() && doc.GetPathName().isEmpty();
    if (!unsaved && !doc.HasCharsetCids())
        return {};
    // The document read its charset as it opened; a font not yet saved
    // numbers its glyphs by CID, which CidOfGlyph answers too.
    std::vector<uint16_t> cids(count);
    for (size_t glyph = 0; glyph < count; ++glyph)
        cids[glyph] = doc.CidOfGlyph(uint16_t(glyph));
    return cids;
}
