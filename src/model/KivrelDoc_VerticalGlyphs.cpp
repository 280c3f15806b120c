// Document questions about glyphs set vertically: their VORG records, the
// proportional vertical kana, and the turn of pre-rotated outlines.

#include "model/KivrelDoc.h"

#include "model/CidAttribute.h"
#include "model/CodeConversion.h"

#include <algorithm>

int CKivrelDoc::FindVertOriginIndex(uint16_t glyph) const
{
    const auto& records = m_VORG.vertOriginYMetrics;
    const auto it = std::lower_bound(records.begin(), records.end(), glyph,
        [](const sfnt_vorg_vertOriginYMetrics& record, uint16_t wanted) { return record.glyphIndex < wanted; });
    return it != records.end() && it->glyphIndex == glyph ? static_cast<int>(it - records.begin()) : -1;
}

bool CKivrelDoc::IsVerticalProportionalGlyph(uint16_t glyph) const
{
    return m_FontKind == FontKind::Japanese && CCIDAttribute::IsVerticalProportional(glyph);
}

void CKivrelDoc::RotateOutlineToVertical(std::vector<CGlyphPoint>& outline) const
{
    for (CGlyphPoint& point : outline) {
        const int x = point.x;
        point.x = static_cast<int16_t>(point.y + m_Descent);
        point.y = static_cast<int16_t>(m_Ascent - x);
    }
}
