/*
 * Reads and writes the fixed post header field by field. Both functions must list the fields in
 * the same order and widths, as only position identifies a field.
 */
#include "formats/PostTable.h"

void PostTable::Read(ByteReader& in)
{
    // The version is stored but not tested: these fields are read alike for each version.
    version = in.u32();
    italicAngle = in.u32();
    underlinePosition = in.s16();
    underlineThickness = in.s16();
    isFixedPitch = in.u32();
    minMemType42 = in.u32();
    maxMemType42 = in.u32();
    minMemType1 = in.u32();
    maxMemType1 = in.u32();
}

void PostTable::Write(ByteWriter& out) const
{
    out.u32(version);
    out.u32(italicAngle);
    out.s16(underlinePosition);
    out.s16(underlineThickness);
    out.u32(isFixedPitch);
    out.u32(minMemType42);
    out.u32(maxMemType42);
    out.u32(minMemType1);
    out.u32(maxMemType1);
}
