// hmtx and vmtx left in the font file until first asked for: single glyphs
// read from the file give what the table read whole gives, without building
// the arrays; anything else builds them from the file.

#include "formats/HmtxTable.h"
#include "formats/VmtxTable.h"

#include <gtest/gtest.h>

namespace {

constexpr uint16_t kLongMetrics = 100;
constexpr uint16_t kGlyphs = 160;

// Glyph g: advance 500 + g up to the last long metric, bearing 7 - g.
QByteArray MetricsTable()
{
    ByteWriter out;
    for (uint16_t g = 0; g < kLongMetrics; ++g) {
        out.u16(uint16_t(500 + g));
        out.s16(int16_t(7 - g));
    }
    for (uint16_t g = kLongMetrics; g < kGlyphs; ++g)
        out.s16(int16_t(7 - g));
    return out.take();
}

// The table's bytes as the file would give them, counting the bytes read.
struct CountingSource {
    QByteArray table = MetricsTable();
    std::shared_ptr<uint64_t> bytesRead = std::make_shared<uint64_t>(0);

    TableSource Source() const
    {
        return [table = table, counter = bytesRead](uint64_t offset, uint64_t length) {
            if (offset > uint64_t(table.size()) || length > uint64_t(table.size()) - offset)
                return QByteArray();
            *counter += length;
            return table.mid(qsizetype(offset), qsizetype(length));
        };
    }
};

HmtxTable ReadWhole(const QByteArray& bytes)
{
    HmtxTable table;
    ByteReader in(bytes);
    table.Read(in, kLongMetrics, kGlyphs);
    return table;
}

TEST(MetricsLeftInFile, SingleGlyphsReadAsTheWholeTableWithoutBuildingIt)
{
    const CountingSource file;
    const HmtxTable whole = ReadWhole(file.table);
    HmtxTable left;
    left.ReadOnFirstUse(file.Source(), uint64_t(file.table.size()), kLongMetrics, kGlyphs);
    // Long metrics, the shared advance beyond them, and a glyph beyond the table.
    for (const uint16_t glyph : {0, 1, 99, 100, 159, 160, 2000}) {
        EXPECT_EQ(left.AdvanceWidth(glyph), whole.AdvanceWidth(glyph)) << glyph;
        EXPECT_EQ(left.LeftSideBearing(glyph), whole.LeftSideBearing(glyph)) << glyph;
    }
    EXPECT_TRUE(left.hMetrics.Pending());
    EXPECT_TRUE(left.leftSideBearing.Pending());
    EXPECT_LT(*file.bytesRead, 64u);
}

TEST(MetricsLeftInFile, AnEditOrAWriteBuildsTheArraysFromTheFile)
{
    const CountingSource file;
    HmtxTable whole = ReadWhole(file.table);
    HmtxTable left;
    left.ReadOnFirstUse(file.Source(), uint64_t(file.table.size()), kLongMetrics, kGlyphs);
    // A glyph sharing the last long metric is given its own advance.
    left.SetAdvanceWidth(120, 900);
    whole.SetAdvanceWidth(120, 900);
    EXPECT_FALSE(left.hMetrics.Pending());
    EXPECT_EQ(left.hMetrics, whole.hMetrics);
    EXPECT_EQ(left.leftSideBearing, whole.leftSideBearing);
    ByteWriter leftBytes, wholeBytes;
    left.Write(leftBytes);
    whole.Write(wholeBytes);
    EXPECT_EQ(leftBytes.data(), wholeBytes.data());
}

TEST(MetricsLeftInFile, ATableTooShortForItsCountsIsRefusedAtOnce)
{
    const CountingSource file;
    VmtxTable table;
    EXPECT_THROW(table.ReadOnFirstUse(file.Source(), uint64_t(file.table.size()) - 1, kLongMetrics, kGlyphs),
                 ByteReadError);
}

TEST(MetricsLeftInFile, ReadingTheWholeTableDropsWhatWaitsInTheFile)
{
    const CountingSource file;
    VmtxTable table;
    table.ReadOnFirstUse(file.Source(), uint64_t(file.table.size()), kLongMetrics, kGlyphs);
    ByteWriter other;
    other.u16(1000);
    other.s16(-3);
    ByteReader in(other.data());
    table.Read(in, 1, 1);
    EXPECT_EQ(table.vMetrics.size(), 1u);
    EXPECT_TRUE(table.topSideBearing.empty());
    EXPECT_EQ(table.AdvanceHeight(0), 1000);
    EXPECT_EQ(*file.bytesRead, 0u);
}

} // namespace
