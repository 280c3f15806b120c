/*
 * Moves the 36 bytes of a vhea table between the struct and a byte stream field by field, both
 * directions in the same order, so a table read and written again keeps its values, the reserved
 * words included.
 */
#include "formats/VheaTable.h"

void VheaTable::Read(ByteReader& in)
{
    version = in.u32();
    vertTypoAscender = in.s16();
    vertTypoDescender = in.s16();
    vertTypoLineGap = in.s16();
    advanceHeightMax = in.u16();
    minTopSideBearing = in.s16();
    minBottomSideBearing = in.s16();
    yMaxExtent = in.s16();
    caretSlopeRise = in.s16();
    caretSlopeRun = in.s16();
    caretOffset = in.s16();
    for (int16_t& value : reserved)
        value = in.s16();
    metricDataFormat = in.s16();
    // VmtxTable's readers take this count as an argument, so vhea has to be read before vmtx.
    numOfLongVerMetrics = in.u16();
}

void VheaTable::Write(ByteWriter& out) const
{
    out.u32(version);
    out.s16(vertTypoAscender);
    out.s16(vertTypoDescender);
    out.s16(vertTypoLineGap);
    out.u16(advanceHeightMax);
    out.s16(minTopSideBearing);
    out.s16(minBottomSideBearing);
    out.s16(yMaxExtent);
    out.s16(caretSlopeRise);
    out.s16(caretSlopeRun);
    out.s16(caretOffset);
    for (int16_t value : reserved)
        out.s16(value);
    out.s16(metricDataFormat);
    out.u16(numOfLongVerMetrics);
}
