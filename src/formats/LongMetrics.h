#pragma once
// The shape hmtx and vmtx share: numLong (advance, bearing) pairs, then one
// bearing for each glyph beyond them.

#include "formats/BigEndianRecords.h"
#include "formats/ByteReader.h"
#include "formats/ByteWriter.h"
#include "formats/LazyVector.h"
#include "formats/TableSource.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// A table left in its font file: where to read it, and its counts for reads
// of single glyphs before the arrays are built.
struct LongMetricsSource {
    TableSource source;
    uint16_t numLong = 0;
    size_t numBearings = 0;
};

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
        // 65,535 glyphs are common: each array is built in one pass straight
        // from the checked bytes, with no zero-filled storage written twice.
        const std::span<const uint8_t> longBytes = in.bytes(size_t(numLong) * 4);
        const std::span<const uint8_t> bearingBytes = in.bytes(numBearings * 2);
        AssignRecords<4, DecodeMetric>(metrics, longBytes);
        AssignWords(bearings, bearingBytes);
    }

    // The arrays left in the file until they are first asked for; a table
    // too short for the counts is refused now, as Read refuses it. While the
    // source gives nothing the arrays read as empty and wait for it.
    static LongMetricsSource ReadOnFirstUse(const TableSource& source, uint64_t tableLength, uint16_t numLong,
        uint16_t numGlyphs, LazyVector<Metric>& metrics, LazyVector<int16_t>& bearings)
    {
        const size_t numBearings = numLong < numGlyphs ? size_t(numGlyphs - numLong) : 0;
        if (size_t(numLong) * 4 + numBearings * 2 > tableLength)
            throw ByteReadError();
        metrics.BuildWhenReadable([source, numLong](std::vector<Metric>& out) {
            const QByteArray bytes = source(0, uint64_t(numLong) * 4);
            if (bytes.size() != qsizetype(numLong) * 4)
                return false;
            AssignRecords<4, DecodeMetric>(out, Span(bytes));
            return true;
        });
        bearings.BuildWhenReadable([source, numLong, numBearings](std::vector<int16_t>& out) {
            const QByteArray bytes = source(uint64_t(numLong) * 4, uint64_t(numBearings) * 2);
            if (bytes.size() != qsizetype(numBearings) * 2)
                return false;
            AssignWords(out, Span(bytes));
            return true;
        });
        return {source, numLong, numBearings};
    }

    // One glyph's values read straight from the file while the arrays wait,
    // as the built arrays give them (see LongMetricsAccess); nullopt when the
    // bytes cannot be read.
    static std::optional<uint16_t> PeekAdvance(const LongMetricsSource& from, size_t glyph)
    {
        if (from.numLong == 0)
            return uint16_t(0);
        const QByteArray bytes = from.source(uint64_t(std::min<size_t>(glyph, from.numLong - 1u)) * 4, 2);
        if (bytes.size() != 2)
            return std::nullopt;
        return BigEndianU16(reinterpret_cast<const uint8_t*>(bytes.constData()));
    }

    static std::optional<int16_t> PeekBearing(const LongMetricsSource& from, size_t glyph)
    {
        uint64_t offset = 0;
        if (glyph < from.numLong)
            offset = uint64_t(glyph) * 4 + 2;
        else if (glyph - from.numLong < from.numBearings)
            offset = uint64_t(from.numLong) * 4 + uint64_t(glyph - from.numLong) * 2;
        else
            return int16_t(0);
        const QByteArray bytes = from.source(offset, 2);
        if (bytes.size() != 2)
            return std::nullopt;
        return int16_t(BigEndianU16(reinterpret_cast<const uint8_t*>(bytes.constData())));
    }

    static std::span<const uint8_t> Span(const QByteArray& bytes)
    {
        return {reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())};
    }

    struct DecodeMetric {
        Metric operator()(const uint8_t* at) const
        {
            Metric metric;
            metric.*Advance = BigEndianU16(at);
            metric.*Bearing = int16_t(BigEndianU16(at + 2));
            return metric;
        }
    };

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

// Per-glyph reads and writes over the same shape. A glyph beyond the long
// metrics reads the last long metric's advance; writing its advance gives it
// a long metric of its own instead of changing the shared one, so that no
// other glyph's advance moves (see GiveOwnAdvance).
template <typename Metric, uint16_t Metric::*Advance, int16_t Metric::*Bearing>
struct LongMetricsAccess {
    static size_t GlyphCount(const std::vector<Metric>& metrics, const std::vector<int16_t>& bearings)
    {
        return metrics.size() + bearings.size();
    }

    // 0 without long metrics.
    static uint16_t GetAdvance(const std::vector<Metric>& metrics, size_t glyph)
    {
        if (metrics.empty())
            return 0;
        return (glyph < metrics.size() ? metrics[glyph] : metrics.back()).*Advance;
    }

    // 0 for a glyph beyond the table.
    static int16_t GetBearing(const std::vector<Metric>& metrics, const std::vector<int16_t>& bearings, size_t glyph)
    {
        if (glyph < metrics.size())
            return metrics[glyph].*Bearing;
        const size_t trailing = glyph - metrics.size();
        return trailing < bearings.size() ? bearings[trailing] : 0;
    }

    static void SetBearing(std::vector<Metric>& metrics, std::vector<int16_t>& bearings, size_t glyph, int16_t value)
    {
        if (glyph < metrics.size())
            metrics[glyph].*Bearing = value;
        else if (glyph - metrics.size() < bearings.size())
            bearings[glyph - metrics.size()] = value;
    }

    // Nothing without long metrics or for a glyph beyond the table.
    static void SetAdvance(std::vector<Metric>& metrics, std::vector<int16_t>& bearings, size_t glyph, uint16_t value)
    {
        if (metrics.empty() || glyph >= GlyphCount(metrics, bearings) || GetAdvance(metrics, glyph) == value)
            return;
        GiveOwnAdvance(metrics, bearings, glyph);
        metrics[glyph].*Advance = value;
    }

    // Moves glyphs from the trailing bearings into long metrics (with the
    // shared advance they had) until the glyph's long metric is no longer the
    // one that the glyphs after it share. The table grows by four bytes for
    // each glyph moved, and its long-metric count with it.
    static void GiveOwnAdvance(std::vector<Metric>& metrics, std::vector<int16_t>& bearings, size_t glyph)
    {
        const size_t needed = std::min(glyph + 2, GlyphCount(metrics, bearings));
        if (needed <= metrics.size())
            return;
        const size_t moved = needed - metrics.size();
        const uint16_t shared = metrics.back().*Advance;
        metrics.reserve(needed);
        for (size_t i = 0; i < moved; ++i) {
            Metric metric;
            metric.*Advance = shared;
            metric.*Bearing = bearings[i];
            metrics.push_back(metric);
        }
        bearings.erase(bearings.begin(), bearings.begin() + static_cast<std::ptrdiff_t>(moved));
    }

    static size_t ByteSize(const std::vector<Metric>& metrics, const std::vector<int16_t>& bearings)
    {
        return 4 * metrics.size() + 2 * bearings.size();
    }
};
