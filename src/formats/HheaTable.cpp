/*
 * Reads and writes the table field by field in stream order, with no validation. Both directions
 * must keep the same order and widths, since a single slip shifts whatever follows.
 */
#include "formats/HheaTable.h"

void HheaTable::Read(ByteReader& in)
{
    version = in.u32();
    ascender = in.s16();
    descender = in.s16();
    lineGap = in.s16();
    advanceWidthMax = in.u16();
    minLeftSideBearing = in.s16();
    minRightSideBearing = in.s16();
    xMaxExtent = in.s16();
    caretSlopeRise = in.s16();
    caretSlopeRun = in.s16();
    caretOffset = in.s16();
    // These 8 bytes are kept, not skipped, so they are written back as read and the next field
    // stays at offset 32.
    for (int16_t& value : reserved)
        value = in.s16();
    metricDataFormat = in.s16();
    numberOfHMetrics = in.u16();
}

void HheaTable::Write(ByteWriter& out) const
{
    out.u32(version);
    out.s16(ascender);
    out.s16(descender);
    out.s16(lineGap);
    out.u16(advanceWidthMax);
    out.s16(minLeftSideBearing);
    out.s16(minRightSideBearing);
    out.s16(xMaxExtent);
    out.s16(caretSlopeRise);
    out.s16(caretSlopeRun);
    out.s16(caretOffset);
    for (int16_t value : reserved)
        out.s16(value);
    out.s16(metricDataFormat);
    out.u16(numberOfHMetrics);
}
