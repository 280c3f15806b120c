#include "formats/HmtxTable.h"

#include "formats/LongMetrics.h"

using HmtxCodec = LongMetricsCodec<sfnt_longHorMetric, &sfnt_longHorMetric::advanceWidth, &sfnt_longHorMetric::lsb>;

void HmtxTable::Read(ByteReader& in, uint16_t numberOfHMetrics, uint16_t numGlyphs)
{
    HmtxCodec::Read(in, numberOfHMetrics, numGlyphs, hMetrics, leftSideBearing);
}

void HmtxTable::Write(ByteWriter& out) const
{
    HmtxCodec::Write(out, hMetrics, leftSideBearing);
}

using HmtxAccess = LongMetricsAccess<sfnt_longHorMetric, &sfnt_longHorMetric::advanceWidth, &sfnt_longHorMetric::lsb>;

uint16_t HmtxTable::AdvanceWidth(uint16_t glyph) const
{
    return HmtxAccess::GetAdvance(hMetrics, glyph);
}

int16_t HmtxTable::LeftSideBearing(uint16_t glyph) const
{
    return HmtxAccess::GetBearing(hMetrics, leftSideBearing, glyph);
}

void HmtxTable::SetAdvanceWidth(uint16_t glyph, uint16_t value)
{
    HmtxAccess::SetAdvance(hMetrics, leftSideBearing, glyph, value);
}

void HmtxTable::SetLeftSideBearing(uint16_t glyph, int16_t value)
{
    HmtxAccess::SetBearing(hMetrics, leftSideBearing, glyph, value);
}

size_t HmtxTable::ByteSize() const
{
    return HmtxAccess::ByteSize(hMetrics, leftSideBearing);
}
