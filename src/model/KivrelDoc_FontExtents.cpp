// The font-wide extents recomputed before every save: hhea and vhea
// extremes, the font bounding box in head and in the CFF Top DICT, and
// head.macStyle.

#include "model/KivrelDoc.h"

#include "platform/CodeConversion.h"

#include <algorithm>
#include <optional>

namespace {

// The smallest and largest of the values offered; nothing until the first.
class Extremes {
public:
    void Offer(int value)
    {
        m_Min = m_Min ? std::min(*m_Min, value) : value;
        m_Max = m_Max ? std::max(*m_Max, value) : value;
    }
    int16_t Min(int none = 0) const { return static_cast<int16_t>(m_Min.value_or(none)); }
    int16_t Max(int none = 0) const { return static_cast<int16_t>(m_Max.value_or(none)); }
    uint16_t MaxUnsigned() const { return static_cast<uint16_t>(m_Max.value_or(0)); }
    bool Any() const { return m_Min.has_value(); }

private:
    std::optional<int> m_Min;
    std::optional<int> m_Max;
};

// One direction's metrics over the glyphs: advance, the side bearing at the
// start, the space left at the far side, and the extent from the origin.
struct AxisExtents {
    Extremes advance, bearing, farSide, extent;

    void Offer(int advanceValue, int bearingValue, int outlineSize)
    {
        advance.Offer(advanceValue);
        bearing.Offer(bearingValue);
        farSide.Offer(advanceValue - bearingValue - outlineSize);
        extent.Offer(bearingValue + outlineSize);
    }
};

struct FontExtents {
    AxisExtents horizontal, vertical;
    Extremes xMin, yMin, xMax, yMax;
};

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
    if (g < unloadedBoxes.size() && (!record || !record->m_bOutlineLoaded))
        return unloadedBoxes[g];
    if (!record)
        return {};
    return {record->m_xMin, record->m_yMin, record->m_xMax, record->m_yMax};
}

} // namespace

void CKivrelDoc::UpdateFontExtents(const std::vector<OutlinePointBox>& unloadedBoxes)
{
    const bool hasVhea = FindTable(SfntTag::vhea) != nullptr;
    const size_t numGlyphs = std::min<size_t>(m_maxp.numGlyphs, m_CharData.size());
    FontExtents e;
    for (size_t g = 0; g < numGlyphs; ++g) {
        const OutlinePointBox box = GlyphBox(m_CharData, g, unloadedBoxes);
        if (box == OutlinePointBox())
            continue;
        const uint16_t glyph = static_cast<uint16_t>(g);
        e.horizontal.Offer(GetAdvanceWidth(glyph), GetLeftSideBearing(glyph), box.xMax - box.xMin);
        if (hasVhea)
            e.vertical.Offer(GetAdvanceHeight(glyph), GetTopSideBearing(glyph), box.yMax - box.yMin);
        e.xMin.Offer(box.xMin);
        e.yMin.Offer(box.yMin);
        e.xMax.Offer(box.xMax);
        e.yMax.Offer(box.yMax);
    }

    const int em = m_head.unitsPerEm;
    const int emWidth = m_FontKind == FontKind::Latin ? em / 2 : em;
    m_hhea.advanceWidthMax = e.horizontal.advance.MaxUnsigned();
    m_hhea.minLeftSideBearing = e.horizontal.bearing.Min();
    m_hhea.minRightSideBearing = e.horizontal.farSide.Min();
    m_hhea.xMaxExtent = e.horizontal.extent.Max(emWidth);
    if (hasVhea) {
        m_vhea.advanceHeightMax = e.vertical.advance.MaxUnsigned();
        m_vhea.minTopSideBearing = e.vertical.bearing.Min();
        m_vhea.minBottomSideBearing = e.vertical.farSide.Min();
        m_vhea.yMaxExtent = e.vertical.extent.Max(em);
    }

    if (!e.xMin.Any()) {
        m_head.xMin = 0;
        m_head.yMin = static_cast<int16_t>(-m_Descent);
        m_head.xMax = static_cast<int16_t>(emWidth);
        m_head.yMax = static_cast<int16_t>(m_Ascent);
    } else {
        m_head.xMin = e.xMin.Min();
        m_head.yMin = e.yMin.Min();
        m_head.xMax = e.xMax.Max();
        m_head.yMax = e.yMax.Max();
        // Full-width fonts keep the whole em inside their box.
        const bool emBox = m_FontKind != FontKind::Latin && m_FontKind != FontKind::Symbol;
        if (emBox) {
            m_head.xMin = std::min<int16_t>(m_head.xMin, 0);
            m_head.xMax = static_cast<int16_t>(std::max<int>(m_head.xMax, em));
        }
    }
    m_CFF.topDict.FontBBox = {m_head.xMin, m_head.yMin, m_head.xMax, m_head.yMax};
    m_head.macStyle = MacStyleOf(m_Names.subfamily);
}
