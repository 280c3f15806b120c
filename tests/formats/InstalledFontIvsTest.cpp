#include "formats/InstalledFontIvs.h"

#include "formats/ByteWriter.h"

#include <gtest/gtest.h>

namespace {

// A cmap with one format-14 subtable: selector E0100 maps U+845B to glyph 500
// and U+8FBB to glyph 0; selector E0101 lists U+845B..U+845D as default.
QByteArray variationCmap()
{
    ByteWriter w;
    w.u16(0);  // version
    w.u16(2);  // numTables
    w.u16(3); w.u16(1); w.u32(20);  // a record that is not (0, 5)
    w.u16(0); w.u16(5); w.u32(24);
    w.u16(4); w.u16(0); // a subtable header of another format at offset 20
    // Format 14 at 24.
    w.u16(14);
    w.u32(10 + 2 * 11 + 4 + 2 * 5 + 4 + 4);
    w.u32(2);
    w.u24(0xE0100); w.u32(0); w.u32(32);          // non-default table at 24 + 32
    w.u24(0xE0101); w.u32(32 + 14); w.u32(0);     // default table at 24 + 46
    w.u32(2);
    w.u24(0x845B); w.u16(500);
    w.u24(0x8FBB); w.u16(0);
    w.u32(1);
    w.u24(0x845B); w.u8(2);
    return w.take();
}

TEST(InstalledFontIvs, SequencesResolveThroughTheCmap)
{
    const QByteArray cmap = variationCmap();
    const struct {
        uint32_t base;
        uint32_t selector;
        uint16_t expected;
    } cases[] = {
        {0x845B, 0xE0100, 500},     // non-default mapping
        {0x8FBB, 0xE0100, 0},       // mapped to glyph 0, still the mapping
        {0x845D, 0xE0101, 77},      // inside the default range: the base's own glyph
        {0x845E, 0xE0101, kNoGlyph},
        {0x845B, 0xE0102, kNoGlyph}, // selector not listed
        {0x6F22, 0xE0100, kNoGlyph},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindVariationGlyphInCmap(cmap, c.base, c.selector, 77), c.expected)
            << std::hex << c.base << " " << c.selector;
}

TEST(InstalledFontIvs, TruncatedTablesStopTheWalk)
{
    const QByteArray cmap = variationCmap();
    // Cut inside the second non-default mapping: the first still answers.
    const QByteArray cut = cmap.left(24 + 32 + 4 + 5 + 2);
    EXPECT_EQ(FindVariationGlyphInCmap(cut, 0x845B, 0xE0100, 77), 500);
    EXPECT_EQ(FindVariationGlyphInCmap(cut, 0x8FBB, 0xE0100, 77), kNoGlyph);
    // Every shorter prefix answers without reading outside it.
    for (qsizetype length = 0; length < cmap.size(); ++length) {
        const uint16_t glyph = FindVariationGlyphInCmap(cmap.left(length), 0x845D, 0xE0101, 77);
        EXPECT_TRUE(glyph == kNoGlyph || glyph == 77) << length;
    }
    // No (0, 5) format-14 subtable.
    QByteArray noUvs = cmap;
    noUvs[24 + 1] = 12;
    EXPECT_EQ(FindVariationGlyphInCmap(noUvs, 0x845B, 0xE0100, 77), kNoGlyph);
}

TEST(InstalledFontIvs, DamagedGsubGivesTheGlyphItself)
{
    EXPECT_EQ(FindVerticalGlyphInGsub(QByteArray(), 12), 12);
    EXPECT_EQ(FindVerticalGlyphInGsub(QByteArray::fromHex("00010000000a00ff00ff"), 12), 12);
}

} // namespace
