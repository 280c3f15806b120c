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
