#pragma once
// The shape hmtx and vmtx share: numLong (advance, bearing) pairs, then one
// bearing for each glyph beyond them.

#include "model/ByteReader.h"
#include "model/ByteWriter.h"

#include <cstdint>
#include <vector>

template <typename Metric, uint16_t Metric::*Advance, int16_t Metric::*Bearing>
struct LongMetricsCodec {
    static void Read(ByteReader& in, uint16_t numLong, uint16_t numGlyphs, std::vector<Metric>& metrics,
        std::vector<int16_t>& bearings)
    {
        metrics.clear();
        bearings.clear();
        // Counts come from other tables: let the reader refuse a table too
        // short for them before anything is allocated.
        const size_t numBearings = numLong < numGlyphs ? size_t(numGlyphs - numLong) : 0;
        if (size_t(numLong) * 4 + numBearings * 2 > in.remaining())
            throw ByteReadError();
        metrics.resize(numLong);
        for (Metric& metric : metrics) {
            metric.*Advance = in.u16();
            metric.*Bearing = in.s16();
        }
        bearings.resize(numBearings);
        for (int16_t& bearing : bearings)
            bearing = in.s16();
    }

    static void Write(ByteWriter& out, const std::vector<Metric>& metrics, const std::vector<int16_t>& bearings)
    {
        for (const Metric& metric : metrics) {
            out.u16(metric.*Advance);
            out.s16(metric.*Bearing);
        }
        for (int16_t bearing : bearings)
            out.s16(bearing);
    }
};
