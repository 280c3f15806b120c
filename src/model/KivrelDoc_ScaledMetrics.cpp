// Glyph metrics scaled to a point size for the preview window.

#include "model/KivrelDoc.h"

#include "geometry/CurveMath.h"
#include "platform/InstalledFonts.h"

#include <cstdlib>

namespace {

// Font units of an em of `em` units at a point size, in ten-thousandths of an inch.
int ScaleToInchTenThousandths(int value, int em, double pointSize)
{
    return RoundToFontUnit(static_cast<double>(value) / em * pointSize / 72.0 * 10000.0);
}

} // namespace

int CKivrelDoc::GetScaledGlyphMetrics(const QString& faceName, bool vertical, int /*charSet*/, uint32_t code,
                                      uint16_t glyph, double pointSize, int widthPercent, int& em, int& crossExtent,
                                      int& ascent, int& descent) const
{
    int advance = 0;
    if (code == 0) {
        em = m_head.unitsPerEm;
        ascent = m_OS2.usWinAscent;
        descent = m_OS2.usWinDescent;
        const int advanceWidth = GetAdvanceWidth(glyph);
        if (vertical) {
            advance = m_OS2.sTypoAscender + std::abs(m_OS2.sTypoDescender);
            crossExtent = advanceWidth;
        } else {
            advance = advanceWidth;
            crossExtent = ascent + descent;
        }
    } else {
        // The installed face answers for the code through its own cmap: no character set is needed.
        InstalledCharMetrics metrics;
        advance = GetInstalledFontCharMetrics(faceName, code, widthPercent, metrics);
        em = metrics.emSize;
        crossExtent = metrics.height;
        ascent = metrics.ascent;
        descent = metrics.descent;
    }
    // A font without unitsPerEm has no scale.
    if (em <= 0) {
        em = crossExtent = ascent = descent = 0;
        return 0;
    }
    const int units = em;
    em = ScaleToInchTenThousandths(units, units, pointSize);
    crossExtent = ScaleToInchTenThousandths(crossExtent, units, pointSize);
    ascent = ScaleToInchTenThousandths(ascent, units, pointSize);
    descent = ScaleToInchTenThousandths(descent, units, pointSize);
    return ScaleToInchTenThousandths(advance, units, pointSize);
}
