// Writing the cmap back from the document's members.

#include "common/CmapBuilder.h"
#include "formats/ByteWriter.h"
#include "model/FontFileTables.h"
#include "model/KivrelDoc.h"

#include <gtest/gtest.h>

namespace {

using namespace CmapBuilder;

// Builds a format 0 subtable: a six-byte header (format, length, language) and 256 one-byte glyph
// numbers, hence the length 262. Only code 0x41 maps to a glyph other than 0.
QByteArray Format0(uint8_t glyphOfA)
{
    ByteWriter w;
    w.u16(0);
    w.u16(262);
    w.u16(0);
    for (int b = 0; b < 256; ++b)
        w.u8(b == 0x41 ? glyphOfA : 0);
    return w.take();
}

TEST(CmapWriter, WritesBackEveryFormatItReads)
{
    // The third number of each record is an index into the subtable list, so (0,3) and (3,1) both
    // name the format 4 subtable at index 2. The records are not sorted by platform, so byte
    // equality also demands that their order survives.
    const QByteArray cmap = Table(
        {{0, 3, 2}, {1, 0, 0}, {3, 2, 1}, {3, 1, 2}, {1, 1, 3}, {3, 10, 4}, {0, 5, 5}},
        {Format0(9), Format2({{0x41, 1}, {0x82A0, 3}}), Format4({{0x41, 0x42, 0, {5, 6}}, {0x3042, 0x3044, -0x3000}}), Format6(0x20, {1, 2, 3}),
         Format12({{0x41, 0x5A, 1}, {0x20B9F, 0x20B9F, 30}}),
         Format14({{0xFE00, {}, {{0x2269, 5}}}, {0xE0100, {{0x82A6, 2}}, {{0x8FBB, 7}}}, {0xE0101, {}, {}}})});
    CKivrelDoc doc;
    doc.ReadCmapTable(cmap);
    EXPECT_EQ(doc.WriteCmapTable(), cmap);
}

TEST(CmapWriter, RecordsOfOneSubtableShareIt)
{
    const QByteArray cmap = Table({{0, 3, 0}, {3, 1, 0}}, {Format4({{0x41, 0x5A, 1}})});
    CKivrelDoc doc;
    doc.ReadCmapTable(cmap);
    EXPECT_EQ(doc.WriteCmapTable(), cmap);
}

TEST(CmapWriter, NotoFormat14WritesBackAsRead)
{
    const auto font = LoadFontFile(QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"));
    ASSERT_TRUE(font);
    CKivrelDoc doc;
    doc.ReadCmapTable(font->table("cmap"));
    // Without this check, two empty record lists would compare equal below and prove nothing about
    // format 14.
    ASSERT_TRUE(doc.m_cmap.slot14.present);
    CKivrelDoc again;
    again.ReadCmapTable(doc.WriteCmapTable());
    EXPECT_EQ(again.m_cmap.format14.records, doc.m_cmap.format14.records);
    EXPECT_EQ(again.m_cmap.format12.groups, doc.m_cmap.format12.groups);
    EXPECT_EQ(again.m_cmap.format4.idRangeOffsetAndGlyphs, doc.m_cmap.format4.idRangeOffsetAndGlyphs);
}

} // namespace
