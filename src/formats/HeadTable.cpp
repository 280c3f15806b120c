/*
 * Moves the table between a byte stream and the struct, one fixed-width call per field, with
 * nothing checked or derived on the way. Position in the stream is the sole link between a value
 * and its field, so the sequence of widths must be identical in both directions.
 */
#include "formats/HeadTable.h"

void HeadTable::Read(ByteReader& in)
{
    version = in.u32();
    fontRevision = in.u32();
    checkSumAdjustment = in.u32();
    magicNumber = in.u32();
    flags = in.u16();
    unitsPerEm = in.u16();
    created = in.s64();
    modified = in.s64();
    xMin = in.s16();
    yMin = in.s16();
    xMax = in.s16();
    yMax = in.s16();
    macStyle = in.u16();
    lowestRecPPEM = in.u16();
    fontDirectionHint = in.s16();
    indexToLocFormat = in.s16();
    glyphDataFormat = in.s16();
}

void HeadTable::Write(ByteWriter& out) const
{
    out.u32(version);
    out.u32(fontRevision);
    out.u32(checkSumAdjustment);
    out.u32(magicNumber);
    out.u16(flags);
    out.u16(unitsPerEm);
    // The cast keeps the bit pattern, so a negative time is written unchanged.
    out.u64(static_cast<uint64_t>(created));
    out.u64(static_cast<uint64_t>(modified));
    out.s16(xMin);
    out.s16(yMin);
    out.s16(xMax);
    out.s16(yMax);
    out.u16(macStyle);
    out.u16(lowestRecPPEM);
    out.s16(fontDirectionHint);
    out.s16(indexToLocFormat);
    out.s16(glyphDataFormat);
}
