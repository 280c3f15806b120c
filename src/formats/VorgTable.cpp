/*
 * Reads and writes the VORG header and its glyph records, with the stored count, not the vector's
 * length, deciding how many records are written.
 */
#include "formats/VorgTable.h"

#include <stdexcept>

void VorgTable::Read(ByteReader& in)
{
    majorVersion = in.u16();
    minorVersion = in.u16();
    defaultVertOriginY = in.s16();
    numVertOriginYMetrics = in.u16();
    vertOriginYMetrics.clear();
    // Checked before the resize, so a count of 100 with fewer than 400 bytes left allocates
    // nothing.
    if (size_t(numVertOriginYMetrics) * 4 > in.remaining())
        throw ByteReadError();
    vertOriginYMetrics.resize(numVertOriginYMetrics);
    for (sfnt_vorg_vertOriginYMetrics& record : vertOriginYMetrics) {
        record.glyphIndex = in.u16();
        record.vertOriginY = in.s16();
    }
}

void VorgTable::Write(ByteWriter& out) const
{
    // Tested before the first byte goes out; records beyond the count are left unwritten.
    if (vertOriginYMetrics.size() < numVertOriginYMetrics)
        throw std::logic_error("VORG count beyond its records");
    out.u16(majorVersion);
    out.u16(minorVersion);
    out.s16(defaultVertOriginY);
    out.u16(numVertOriginYMetrics);
    for (size_t i = 0; i < numVertOriginYMetrics; ++i) {
        out.u16(vertOriginYMetrics[i].glyphIndex);
        out.s16(vertOriginYMetrics[i].vertOriginY);
    }
}
