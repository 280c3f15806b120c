// The font-wide extents recomputed before every save: hhea and vhea
// extremes, the font bounding box in head and in the CFF Top DICT, and
// head.macStyle.

#include "model/FontExtentTotals.h"
#include "model/KivrelDoc.h"

#include "platform/CodeConversion.h"

#include <algorithm>

namespace {

// Sets bit 0 for bold and bit 1 for italic, so "Bold Italic" gives 3. The match is exact and
// case-sensitive: any other subfamily, "Regular" or "Oblique" for instance, gives 0.
uint16_t MacStyleOf(const QString& subfamily)
{
    if (subfamily == QLatin1String("Italic"))
        return 2;
    if (subfamily == QLatin1String("Bold"))
        return 1;
    if (subfamily == QLatin1String("Bold Italic"))
        return 3;
    return 0;
}

// The glyph's box: its record's, or the given one for a glyph whose outline
// is not loaded. A record never made has the empty box of a new one.
OutlinePointBox GlyphBox(const LazyRecordArray<CCharData>& records, size_t g,
                         const std::vector<OutlinePointBox>& unloadedBoxes)
{
    const CCharData* record = records.IfMade(g);
    // Once an outline is loaded, the record's own box wins over the given one. The given list may
    // be empty or shorter than the font; glyphs past its end fall through to their record.
    if (g < unloadedBoxes.size() && (!record || !record->m_bOutlineLoaded))
        return unloadedBoxes[g];
    if (!record)
        return {};
    return {record->m_xMin, record->m_yMin, record->m_xMax, record->m_yMax};
}

} // namespace

ExtentValues CKivrelDoc::GlyphExtentShare(uint16_t glyph, const OutlinePointBox& box, bool vertical) const
{
    // Without vertical metrics the two vertical values go in as zeros, which do no harm in a font
    // without vhea, because ApplyFontExtents then leaves the m_vhea fields alone.
    return GlyphExtentValues(GetAdvanceWidth(glyph), GetLeftSideBearing(glyph), vertical ? GetAdvanceHeight(glyph) : 0,
                             vertical ? GetTopSideBearing(glyph) : 0, box);
}

void CKivrelDoc::UpdateFontExtents(const std::vector<OutlinePointBox>& unloadedBoxes, const ExtentValues* least)
{
    const bool hasVhea = FindTable(SfntTag::vhea) != nullptr;
    // The header's glyph count and the record array can differ in length; the smaller one keeps
    // the loop inside both.
    const size_t numGlyphs = std::min<size_t>(m_maxp.numGlyphs, m_CharData.size());
    FontExtentTotals totals;
    // The caller's extents are offered like one more glyph's share, ahead of the glyphs
    // themselves.
    if (least)
        totals.Offer(*least);
    for (size_t g = 0; g < numGlyphs; ++g) {
        const OutlinePointBox box = GlyphBox(m_CharData, g, unloadedBoxes);
        // A glyph with the empty box offers nothing at all, neither its bearings nor its advance.
        if (box != OutlinePointBox())
            totals.Offer(GlyphExtentShare(uint16_t(g), box, hasVhea));
    }
    ApplyFontExtents(totals);
}

ExtentValues CKivrelDoc::HeldFontExtents() const
{
    // The values go in by position: four of hhea, four of vhea, then the font box. A field moved
    // here would land in another slot.
    return {m_hhea.advanceWidthMax,  m_hhea.minLeftSideBearing,  m_hhea.minRightSideBearing,  m_hhea.xMaxExtent,
            m_vhea.advanceHeightMax, m_vhea.minTopSideBearing,   m_vhea.minBottomSideBearing, m_vhea.yMaxExtent,
            m_head.xMin,             m_head.yMin,                m_head.xMax,                 m_head.yMax};
}

void CKivrelDoc::ApplyFontExtents(const FontExtentTotals& e)
{
    const bool hasVhea = FindTable(SfntTag::vhea) != nullptr;
    const int em = m_head.unitsPerEm;
    // With 1000 units per em this is 500 for a Latin font and 1000 for any other kind.
    const int emWidth = m_FontKind == FontKind::Latin ? em / 2 : em;
    m_hhea.advanceWidthMax = e.UnsignedValue(kAdvanceWidthMax);
    m_hhea.minLeftSideBearing = e.Value(kMinLeftSideBearing);
    m_hhea.minRightSideBearing = e.Value(kMinRightSideBearing);
    m_hhea.xMaxExtent = e.Value(kXMaxExtent, emWidth);
    if (hasVhea) {
        m_vhea.advanceHeightMax = e.UnsignedValue(kAdvanceHeightMax);
        m_vhea.minTopSideBearing = e.Value(kMinTopSideBearing);
        m_vhea.minBottomSideBearing = e.Value(kMinBottomSideBearing);
        m_vhea.yMaxExtent = e.Value(kYMaxExtent, em);
    }

    // With no extents to go by, the box is made from the em. m_Descent counts downwards as a
    // positive number, hence the sign: ascent 880, descent 120 and a 1000-unit em give 0, -120,
    // 1000, 880 in a font that is not Latin.
    if (e.None()) {
        m_head.xMin = 0;
        m_head.yMin = static_cast<int16_t>(-m_Descent);
        m_head.xMax = static_cast<int16_t>(emWidth);
        m_head.yMax = static_cast<int16_t>(m_Ascent);
    } else {
        m_head.xMin = e.Value(kBoxXMin);
        m_head.yMin = e.Value(kBoxYMin);
        m_head.xMax = e.Value(kBoxXMax);
        m_head.yMax = e.Value(kBoxYMax);
        // Full-width fonts keep the whole em inside their box.
        if (KeepsEmInBox()) {
            // The box is only ever widened: 40 to 980 becomes 0 to 1000 in a 1000-unit em, while
            // -20 to 1050 stays as it is.
            m_head.xMin = std::min<int16_t>(m_head.xMin, 0);
            m_head.xMax = static_cast<int16_t>(std::max<int>(m_head.xMax, em));
        }
    }
    // Copied after head's box is settled, widening included, so that both tables carry the same
    // four numbers.
    m_CFF.topDict.FontBBox = {m_head.xMin, m_head.yMin, m_head.xMax, m_head.yMax};
    m_head.macStyle = MacStyleOf(m_Names.subfamily);
}

bool CKivrelDoc::KeepsEmInBox() const
{
    return m_FontKind != FontKind::Latin && m_FontKind != FontKind::Symbol;
}
