#include "formats/VmtxTable.h"

#include "formats/LongMetrics.h"

using VmtxCodec = LongMetricsCodec<sfnt_longVerMetric, &sfnt_longVerMetric::advanceHeight,
    &sfnt_longVerMetric::topSideBearing>;

void VmtxTable::Read(ByteReader& in, uint16_t numOfLongVerMetrics, uint16_t numGlyphs)
{
    VmtxCodec::Read(in, numOfLongVerMetrics, numGlyphs, vMetrics, topSideBearing);
}

void VmtxTable::Write(ByteWriter& out) const
{
    VmtxCodec::Write(out, vMetrics, topSideBearing);
}

using VmtxAccess = LongMetricsAccess<sfnt_longVerMetric, &sfnt_longVerMetric::advanceHeight,
    &sfnt_longVerMetric::topSideBearing>;

uint16_t VmtxTable::AdvanceHeight(uint16_t glyph) const
{
    return VmtxAccess::GetAdvance(vMetrics, glyph);
}

int16_t VmtxTable::TopSideBearing(uint16_t glyph) const
{
    return VmtxAccess::GetBearing(vMetrics, topSideBearing, glyph);
}

void VmtxTable::SetAdvanceHeight(uint16_t glyph, uint16_t value)
{
    VmtxAccess::SetAdvance(vMetrics, topSideBearing, glyph, value);
}

void VmtxTable::SetTopSideBearing(uint16_t glyph, int16_t value)
{
    VmtxAccess::SetBearing(vMetrics, topSideBearing, glyph, value);
}

size_t VmtxTable::ByteSize() const
{
    return VmtxAccess::ByteSize(vMetrics, topSideBearing);
}
