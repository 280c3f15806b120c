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
