/*
 * Keeps vertical advances and top side bearings in two arrays that are either filled at once or
 * left in the font file until needed. Single-glyph getters look into the file while the arrays
 * wait there; setters, Write and ByteSize work on the built arrays.
 */
#include "formats/VmtxTable.h"

using VmtxCodec = LongMetricsCodec<sfnt_longVerMetric, &sfnt_longVerMetric::advanceHeight, &sfnt_longVerMetric::topSideBearing>;
using VmtxAccess = LongMetricsAccess<sfnt_longVerMetric, &sfnt_longVerMetric::advanceHeight, &sfnt_longVerMetric::topSideBearing>;

void VmtxTable::Read(ByteReader& in, uint16_t numOfLongVerMetrics, uint16_t numGlyphs)
{
    // Dropping what waits in the file first: the reader fills the arrays as
    // plain vectors.
    vMetrics.clear();
    topSideBearing.clear();
    fileSource = {};
    VmtxCodec::Read(in, numOfLongVerMetrics, numGlyphs, vMetrics, topSideBearing);
}

void VmtxTable::ReadOnFirstUse(const TableSource& source, uint64_t tableLength, uint16_t numOfLongVerMetrics,
    uint16_t numGlyphs)
{
    fileSource = VmtxCodec::ReadOnFirstUse(source, tableLength, numOfLongVerMetrics, numGlyphs, vMetrics, topSideBearing);
}

void VmtxTable::Write(ByteWriter& out) const
{
    VmtxCodec::Write(out, vMetrics.Built(), topSideBearing.Built());
}

uint16_t VmtxTable::AdvanceHeight(uint16_t glyph) const
{
    // The long metrics alone decide an advance, so a built bearing array does not matter here.
    // When the peek gives nothing, the array is built and asked instead.
    if (vMetrics.Pending()) {
        if (const auto advance = VmtxCodec::PeekAdvance(fileSource, glyph))
            return *advance;
    }
    return VmtxAccess::GetAdvance(vMetrics.Built(), glyph);
}

int16_t VmtxTable::TopSideBearing(uint16_t glyph) const
{
    // A bearing may sit in either array, so both must still be waiting: once one is built it may
    // have been edited, and the file's value would be stale.
    if (vMetrics.Pending() && topSideBearing.Pending()) {
        if (const auto bearing = VmtxCodec::PeekBearing(fileSource, glyph))
            return *bearing;
    }
    return VmtxAccess::GetBearing(vMetrics.Built(), topSideBearing.Built(), glyph);
}

void VmtxTable::SetAdvanceHeight(uint16_t glyph, uint16_t value)
{
    // Both arrays go in because a glyph that gains its own long metric takes its bearing out of
    // the second array.
    VmtxAccess::SetAdvance(vMetrics.Built(), topSideBearing.Built(), glyph, value);
}

void VmtxTable::SetTopSideBearing(uint16_t glyph, int16_t value)
{
    VmtxAccess::SetBearing(vMetrics.Built(), topSideBearing.Built(), glyph, value);
}

size_t VmtxTable::ByteSize() const
{
    return VmtxAccess::ByteSize(vMetrics.Built(), topSideBearing.Built());
}
