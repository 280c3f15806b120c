#pragma once
// The embedded-bitmap tables as the document keeps them: EBLC parsed into
// strikes and index subtables, EBDT as the table's bytes. They are only
// shown, never written: a saved font carries the source's tables unchanged.

#include "formats/ByteReader.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <vector>

struct EBLC_sbitLineMetrics {
    // ascender, descender, widthMax, caretSlopeNumerator,
    // caretSlopeDenominator, caretOffset, minOriginSB, minAdvanceSB,
    // maxBeforeBL, minAfterBL and two pad bytes, as stored.
    std::array<uint8_t, 12> bytes {};
};

struct EBLC_bigGlyphMetrics {
    uint8_t height = 0;
    uint8_t width = 0;
    int8_t horiBearingX = 0;
    int8_t horiBearingY = 0;
    uint8_t horiAdvance = 0;
    int8_t vertBearingX = 0;
    int8_t vertBearingY = 0;
    uint8_t vertAdvance = 0;
};

struct EBLC_indexSubTable {
    uint16_t firstGlyphIndex = 0;
    uint16_t lastGlyphIndex = 0;
    uint32_t additionalOffsetToIndexSubtable = 0;
    uint16_t indexFormat = 0;
    uint16_t imageFormat = 0;
    uint32_t imageDataOffset = 0;
    // Formats 1 and 3: last - first + 2 offsets into the image data, widened.
    std::vector<uint32_t> offsets;
    // Formats 2 and 5.
    uint32_t imageSize = 0;
    EBLC_bigGlyphMetrics bigMetrics;
    // Format 4: (glyph id, offset) pairs, numGlyphs + 1 of them.
    std::vector<std::pair<uint16_t, uint16_t>> glyphOffsets;
    // Format 5: the glyphs that have an image, in image order.
    std::vector<uint16_t> glyphIds;
};

struct EBLC_bitmapSizeTable {
    uint32_t indexSubTableArrayOffset = 0;
    uint32_t indexTablesSize = 0;
    uint32_t numberOfIndexSubTables = 0;
    uint32_t colorRef = 0;
    EBLC_sbitLineMetrics hori;
    EBLC_sbitLineMetrics vert;
    uint16_t startGlyphIndex = 0;
    uint16_t endGlyphIndex = 0;
    uint8_t ppemX = 0;
    uint8_t ppemY = 0;
    uint8_t bitDepth = 0;
    int8_t flags = 0; // bit 0 horizontal metrics, bit 1 vertical metrics
    std::vector<EBLC_indexSubTable> indexSubTables;
};

struct EblcTable {
    uint32_t version = 0;
    uint32_t numSizes = 0;
    std::vector<EBLC_bitmapSizeTable> strikes;
};

// One glyph's bitmap: rows of (width + 7) / 8 bytes, most significant bit
// first, one bit per pixel, and its metrics.
struct EmbeddedBitmap {
    int width = 0;
    int height = 0;
    int horiBearingX = 0;
    int horiBearingY = 0;
    int horiAdvance = 0;
    int vertBearingX = 0;
    int vertBearingY = 0;
    int vertAdvance = 0;
    std::vector<uint8_t> rows;

    bool operator==(const EmbeddedBitmap&) const = default;
};

// Reads the EBLC table's bytes; throws ByteReadError when a strike or an index
// subtable lies outside them.
EblcTable ReadEblc(const ByteReader& table);
// The glyph's bitmap at that strike from the EBDT bytes; false, `bitmap`
// cleared, when there is none or its data lies outside EBDT.
bool FindEmbeddedBitmap(const EblcTable& eblc, const QByteArray& ebdt, uint16_t glyph, size_t strike,
                        EmbeddedBitmap& bitmap);
// Bit-packed pixel rows to rows of whole bytes.
std::vector<uint8_t> UnpackBitmapRows(std::span<const uint8_t> bits, int width, int height);
