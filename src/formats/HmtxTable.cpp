/*
 * Serves glyph advances and side bearings while the arrays may still wait in the font file.
 * ReadOnFirstUse sets up that waiting state, in which the getters peek at single glyphs; the
 * setters, Write and ByteSize go through the built arrays.
 */
#include "formats/HmtxTable.h"

using HmtxCodec = LongMetricsCodec<sfnt_longHorMetric, &sfnt_longHorMetric::advanceWidth, &sfnt_longHorMetric::lsb>;
using HmtxAccess = LongMetricsAccess<sfnt_longHorMetric, &sfnt_longHorMetric::advanceWidth, &sfnt_longHorMetric::lsb>;

void HmtxTable::Read(ByteReader& in, uint16_t numberOfHMetrics, uint16_t numGlyphs)
{
    // Dropping what waits in the file first: the reader fills the arrays as
    // plain vectors.
    hMetrics.clear();
    leftSideBearing.clear();
    fileSource = {};
    HmtxCodec::Read(in, numberOfHMetrics, numGlyphs, hMetrics, leftSideBearing);
}

void HmtxTable::ReadOnFirstUse(const TableSource& source, uint64_t tableLength, uint16_t numberOfHMetrics,
    uint16_t numGlyphs)
{
    fileSource = HmtxCodec::ReadOnFirstUse(source, tableLength, numberOfHMetrics, numGlyphs, hMetrics, leftSideBearing);
}

void HmtxTable::Write(ByteWriter& out) const
{
    HmtxCodec::Write(out, hMetrics.Built(), leftSideBearing.Built());
}

uint16_t HmtxTable::AdvanceWidth(uint16_t glyph) const
{
    // Once built, the array may hold edits, so the file is consulted only before that; a failed
    // peek falls through to building.
    if (hMetrics.Pending()) {
        if (const auto advance = HmtxCodec::PeekAdvance(fileSource, glyph))
            return *advance;
    }
    return HmtxAccess::GetAdvance(hMetrics.Built(), glyph);
}

int16_t HmtxTable::LeftSideBearing(uint16_t glyph) const
{
    // A bearing can lie in either array, so both must still be waiting for the file to speak for
    // it.
    if (hMetrics.Pending() && leftSideBearing.Pending()) {
        if (const auto bearing = HmtxCodec::PeekBearing(fileSource, glyph))
            return *bearing;
    }
    return HmtxAccess::GetBearing(hMetrics.Built(), leftSideBearing.Built(), glyph);
}

void HmtxTable::SetAdvanceWidth(uint16_t glyph, uint16_t value)
{
    // Both arrays are passed because giving a glyph its own long metric moves the boundary between
    // them.
    HmtxAccess::SetAdvance(hMetrics.Built(), leftSideBearing.Built(), glyph, value);
}

void HmtxTable::SetLeftSideBearing(uint16_t glyph, int16_t value)
{
    HmtxAccess::SetBearing(hMetrics.Built(), leftSideBearing.Built(), glyph, value);
}

size_t HmtxTable::ByteSize() const
{
    return HmtxAccess::ByteSize(hMetrics.Built(), leftSideBearing.Built());
}
