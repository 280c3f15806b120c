// Document questions about glyphs set vertically: their VORG records, the
// proportional vertical kana, and the turn of pre-rotated outlines.

#include "model/KivrelDoc.h"

#include "formats/CidAttribute.h"
#include "platform/CodeConversion.h"

#include <algorithm>

bool CKivrelDoc::IsVerticalProportionalGlyph(uint16_t glyph) const
{
    return UsesAdobeJapan1Tables() && CCIDAttribute::IsVerticalProportional(CidOfGlyph(glyph));
}

void CKivrelDoc::RotateOutlineToVertical(std::vector<CGlyphPoint>& outline) const
{
    for (CGlyphPoint& point : outline) {
        const int x = point.x;
        point.x = static_cast<int16_t>(point.y + m_Descent);
        point.y = static_cast<int16_t>(m_Ascent - x);
    }
}
