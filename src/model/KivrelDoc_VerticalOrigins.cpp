// The document's vertical-origin records (the font's VORG data). The set of
// glyphs with a record is the one read from the font; saving refreshes their
// values and writes the same records back.

#include "model/KivrelDoc.h"

#include <algorithm>

int CKivrelDoc::FindVertOriginIndex(uint16_t glyph) const
{
    const auto& records = m_VORG.vertOriginYMetrics;
    const auto it = std::lower_bound(
        records.begin(), records.end(), glyph,
        [](const sfnt_vorg_vertOriginYMetrics& record, uint16_t wanted) { return record.glyphIndex < wanted; });
    return it != records.end() && it->glyphIndex == glyph ? static_cast<int>(it - records.begin()) : -1;
}

bool CKivrelDoc::HasVertOriginY(uint16_t glyph) const
{
    return FindVertOriginIndex(glyph) >= 0;
}

int16_t CKivrelDoc::GetVertOriginY(uint16_t glyph) const
{
    const int index = FindVertOriginIndex(glyph);
    return index >= 0 ? m_VORG.vertOriginYMetrics[static_cast<size_t>(index)].vertOriginY
                      : m_VORG.defaultVertOriginY;
}

void CKivrelDoc::SetVertOriginY(uint16_t glyph, int16_t value)
{
    const int index = FindVertOriginIndex(glyph);
    if (index >= 0)
        m_VORG.vertOriginYMetrics[static_cast<size_t>(index)].vertOriginY = value;
}
