/*
 * Parses the embedded-bitmap index (EBLC) into strikes with index subtables, and uses it to cut
 * one glyph's image out of the EBDT bytes. ReadEblc reads the size records first and then follows
 * the offsets in them; a damaged table throws, so the caller gets no half-read result.
 * FindEmbeddedBitmap goes from strike to subtable to image offset and then decodes the pixels into
 * byte-aligned rows. There a bad offset is not an exception for the caller but a false return with
 * the bitmap cleared.
 */
#include "formats/EblcTable.h"

#include <algorithm>

namespace {

// Four u32 (16), two line metrics of 12 (24), two u16 (4) and four single bytes (4) make 48.
// ReadSizeTable has to consume just this many, because the records are read back to back.
constexpr size_t kSizeTableBytes = 48;
constexpr size_t kArrayEntryBytes = 8;

EBLC_sbitLineMetrics ReadLineMetrics(ByteReader& in)
{
    EBLC_sbitLineMetrics metrics;
    const auto bytes = in.bytes(metrics.bytes.size());
    std::copy(bytes.begin(), bytes.end(), metrics.bytes.begin());
    return metrics;
}

EBLC_bigGlyphMetrics ReadBigMetrics(ByteReader& in)
{
    EBLC_bigGlyphMetrics m;
    m.height = in.u8();
    m.width = in.u8();
    m.horiBearingX = in.s8();
    m.horiBearingY = in.s8();
    m.horiAdvance = in.u8();
    m.vertBearingX = in.s8();
    m.vertBearingY = in.s8();
    m.vertAdvance = in.u8();
    return m;
}

EBLC_bitmapSizeTable ReadSizeTable(ByteReader& in)
{
    EBLC_bitmapSizeTable s;
    s.indexSubTableArrayOffset = in.u32();
    s.indexTablesSize = in.u32();
    s.numberOfIndexSubTables = in.u32();
    s.colorRef = in.u32();
    s.hori = ReadLineMetrics(in);
    s.vert = ReadLineMetrics(in);
    s.startGlyphIndex = in.u16();
    s.endGlyphIndex = in.u16();
    s.ppemX = in.u8();
    s.ppemY = in.u8();
    s.bitDepth = in.u8();
    s.flags = in.s8();
    return s;
}

// The body after the 8-byte header; `in` stands after the header.
void ReadIndexBody(ByteReader& in, EBLC_indexSubTable& sub)
{
    // A reversed range has to stop here: with first 5 and last 2 the difference is negative and
    // would wrap to a huge size_t in the count below.
    if (sub.lastGlyphIndex < sub.firstGlyphIndex)
        throw ByteReadError();
    // One start for each glyph plus the end of the last one: glyphs 10 to 12 have 4 offsets. The
    // 16-bit indexes keep this at 65,537 or less, so resizing before the reads stays cheap.
    const size_t offsetCount = size_t(sub.lastGlyphIndex - sub.firstGlyphIndex) + 2;
    switch (sub.indexFormat) {
    case 1:
        sub.offsets.resize(offsetCount);
        for (uint32_t& offset : sub.offsets)
            offset = in.u32();
        break;
    case 2:
        sub.imageSize = in.u32();
        sub.bigMetrics = ReadBigMetrics(in);
        break;
    case 3:
        sub.offsets.resize(offsetCount);
        for (uint32_t& offset : sub.offsets)
            offset = in.u16();
        break;
    case 4: {
        const uint32_t numGlyphs = in.u32();
        // Checked before the resize, so a corrupt count cannot ask for gigabytes. The sum is done
        // in 64 bits because 0xFFFFFFFF + 1 would wrap to 0 and pass.
        if ((uint64_t(numGlyphs) + 1) * 4 > in.remaining())
            throw ByteReadError();
        sub.glyphOffsets.resize(size_t(numGlyphs) + 1);
        for (auto& [glyph, offset] : sub.glyphOffsets) {
            glyph = in.u16();
            offset = in.u16();
        }
        break;
    }
    case 5: {
        sub.imageSize = in.u32();
        sub.bigMetrics = ReadBigMetrics(in);
        const uint32_t numGlyphs = in.u32();
        if (uint64_t(numGlyphs) * 2 > in.remaining())
            throw ByteReadError();
        sub.glyphIds.resize(numGlyphs);
        for (uint16_t& glyph : sub.glyphIds)
            glyph = in.u16();
        break;
    }
    default:
        break; // an index format the program does not know holds no glyph it can find
    }
}

void ReadIndexSubTables(const ByteReader& table, EBLC_bitmapSizeTable& strike)
{
    // The offsets in the entries count from the start of this strike's array, not from the table.
    // So arrayStart stays where it is, while the copy `entries` moves along the array.
    const ByteReader arrayStart = table.from(strike.indexSubTableArrayOffset);
    if (uint64_t(strike.numberOfIndexSubTables) * kArrayEntryBytes > arrayStart.size())
        throw ByteReadError();
    ByteReader entries = arrayStart;
    strike.indexSubTables.resize(strike.numberOfIndexSubTables);
    for (EBLC_indexSubTable& sub : strike.indexSubTables) {
        sub.firstGlyphIndex = entries.u16();
        sub.lastGlyphIndex = entries.u16();
        sub.additionalOffsetToIndexSubtable = entries.u32();
        // A reader of its own for the body leaves `entries` at the next entry. With two entries
        // the array takes 16 bytes, so a body right behind it has offset 16.
        ByteReader in = arrayStart.from(sub.additionalOffsetToIndexSubtable);
        sub.indexFormat = in.u16();
        sub.imageFormat = in.u16();
        sub.imageDataOffset = in.u32();
        ReadIndexBody(in, sub);
    }
}

// The first range that holds the glyph wins. If that subtable then has no image for it, a later
// overlapping range is not tried.
const EBLC_indexSubTable* FindIndexSubTable(const EBLC_bitmapSizeTable& strike, uint16_t glyph)
{
    for (const EBLC_indexSubTable& sub : strike.indexSubTables) {
        if (sub.firstGlyphIndex <= glyph && glyph <= sub.lastGlyphIndex)
            return &sub;
    }
    return nullptr;
}

// Where the glyph's image starts in EBDT; false when the index says the
// glyph has none.
bool LocateImage(const EBLC_indexSubTable& sub, uint16_t glyph, uint64_t& at)
{
    // Not negative, since FindIndexSubTable chose a subtable whose range holds the glyph.
    const size_t k = glyph - sub.firstGlyphIndex;
    switch (sub.indexFormat) {
    case 1:
    case 3:
        // Two equal neighbours mean an image of no length. With offsets 0, 20, 20, 50 the second
        // glyph has none and the third starts at 20.
        if (k + 1 >= sub.offsets.size() || sub.offsets[k] == sub.offsets[k + 1])
            return false;
        at = uint64_t(sub.imageDataOffset) + sub.offsets[k];
        return true;
    case 2:
        // Images of one size lie in glyph order without gaps: k = 3 with imageSize 16 gives 48
        // past imageDataOffset.
        at = uint64_t(sub.imageDataOffset) + uint64_t(k) * sub.imageSize;
        return true;
    case 4: {
        // The last pair only closes the data of the one before it.
        const auto end = sub.glyphOffsets.empty() ? sub.glyphOffsets.end() : sub.glyphOffsets.end() - 1;
        const auto it = std::find_if(sub.glyphOffsets.begin(), end, [glyph](const auto& p) { return p.first == glyph; });
        if (it == end)
            return false;
        at = uint64_t(sub.imageDataOffset) + it->second;
        return true;
    }
    case 5: {
        const auto it = std::find(sub.glyphIds.begin(), sub.glyphIds.end(), glyph);
        if (it == sub.glyphIds.end())
            return false;
        // The place in the id list counts here, not k, as glyphs without an image take no room.
        // With ids 5, 9, 12 and imageSize 10, glyph 9 is at 10.
        at = uint64_t(sub.imageDataOffset) + uint64_t(it - sub.glyphIds.begin()) * sub.imageSize;
        return true;
    }
    default:
        return false;
    }
}

// Rounds up to whole bytes: 8 pixels take 1 byte, 9 take 2.
size_t RowBytes(int width) { return (size_t(width) + 7) / 8; }

// The five bytes are read whatever the flags say, so that `in` then stands at the pixels. With
// both flag bits set the metrics count as horizontal; with neither, the bearings and advance keep
// their zeros.
void SetSmallMetrics(ByteReader& in, int8_t flags, EmbeddedBitmap& bitmap)
{
    bitmap.height = in.u8();
    bitmap.width = in.u8();
    const int bearingX = in.s8();
    const int bearingY = in.s8();
    const int advance = in.u8();
    if (flags & 1) {
        bitmap.horiBearingX = bearingX;
        bitmap.horiBearingY = bearingY;
        bitmap.horiAdvance = advance;
    } else if (flags & 2) {
        bitmap.vertBearingX = bearingX;
        bitmap.vertBearingY = bearingY;
        bitmap.vertAdvance = advance;
    }
}

void SetBigMetrics(const EBLC_bigGlyphMetrics& m, EmbeddedBitmap& bitmap)
{
    bitmap.height = m.height;
    bitmap.width = m.width;
    bitmap.horiBearingX = m.horiBearingX;
    bitmap.horiBearingY = m.horiBearingY;
    bitmap.horiAdvance = m.horiAdvance;
    bitmap.vertBearingX = m.vertBearingX;
    bitmap.vertBearingY = m.vertBearingY;
    bitmap.vertAdvance = m.vertAdvance;
}

void CopyAlignedRows(ByteReader& in, EmbeddedBitmap& bitmap)
{
    const auto bytes = in.bytes(RowBytes(bitmap.width) * size_t(bitmap.height));
    bitmap.rows.assign(bytes.begin(), bytes.end());
}

void UnpackRows(ByteReader& in, EmbeddedBitmap& bitmap)
{
    // Rows follow each other without padding and only the whole image is rounded up: 5 by 7 pixels
    // are 35 bits, read as 5 bytes, but become 7 bytes of rows.
    const size_t bitCount = size_t(bitmap.width) * size_t(bitmap.height);
    bitmap.rows = UnpackBitmapRows(in.bytes((bitCount + 7) / 8), bitmap.width, bitmap.height);
}

// Reads the image at `in` by its format; false for a format that is not shown.
bool ReadImage(ByteReader& in, const EBLC_indexSubTable& sub, int8_t flags, EmbeddedBitmap& bitmap)
{
    switch (sub.imageFormat) {
    case 1:
    case 2:
        SetSmallMetrics(in, flags, bitmap);
        sub.imageFormat == 1 ? CopyAlignedRows(in, bitmap) : UnpackRows(in, bitmap);
        return true;
    case 5:
        // The metrics live in the index subtable, which only formats 2 and 5 carry.
        if (sub.indexFormat == 2 || sub.indexFormat == 5) {
            SetBigMetrics(sub.bigMetrics, bitmap);
            UnpackRows(in, bitmap);
        }
        return true;
    case 6:
    case 7:
        SetBigMetrics(ReadBigMetrics(in), bitmap);
        sub.imageFormat == 6 ? CopyAlignedRows(in, bitmap) : UnpackRows(in, bitmap);
        return true;
    default:
        return false; // compressed, composite and colour images are not shown
    }
}

} // namespace

EblcTable ReadEblc(const ByteReader& table)
{
    ByteReader in = table;
    EblcTable eblc;
    eblc.version = in.u32();
    eblc.numSizes = in.u32();
    // Bounds the count by the bytes left before memory is reserved for it.
    if (uint64_t(eblc.numSizes) * kSizeTableBytes > in.remaining())
        throw ByteReadError();
    eblc.strikes.reserve(eblc.numSizes);
    for (uint32_t i = 0; i < eblc.numSizes; ++i)
        eblc.strikes.push_back(ReadSizeTable(in));
    // A second pass, because the size records lie together while the arrays they point to lie
    // elsewhere. Those offsets count from the table's start, hence `table` and not the advanced
    // `in`.
    for (EBLC_bitmapSizeTable& strike : eblc.strikes)
        ReadIndexSubTables(table, strike);
    return eblc;
}

std::vector<uint8_t> UnpackBitmapRows(std::span<const uint8_t> bits, int width, int height)
{
    const size_t rowBytes = RowBytes(width);
    std::vector<uint8_t> rows(rowBytes * size_t(height), 0);
    size_t bit = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, ++bit) {
            // `bit` runs on across row ends while x starts again. At width 5 the first pixel of
            // row 1 is bit 5 of the first source byte and becomes the top bit of rows[1]. Bits
            // beyond the source stay 0.
            if (bit / 8 < bits.size() && (bits[bit / 8] & (0x80 >> (bit % 8))))
                rows[size_t(y) * rowBytes + size_t(x) / 8] |= uint8_t(0x80 >> (x % 8));
        }
    }
    return rows;
}

bool FindEmbeddedBitmap(const EblcTable& eblc, const QByteArray& ebdt, uint16_t glyph, size_t strikeIndex,
                        EmbeddedBitmap& bitmap)
{
    bitmap = EmbeddedBitmap();
    if (strikeIndex >= eblc.strikes.size())
        return false;
    const EBLC_bitmapSizeTable& strike = eblc.strikes[strikeIndex];
    const EBLC_indexSubTable* sub = FindIndexSubTable(strike, glyph);
    uint64_t at = 0;
    if (!sub || !LocateImage(*sub, glyph, at))
        return false;
    try {
        ByteReader in = ByteReader(ebdt).from(at);
        if (ReadImage(in, *sub, strike.flags, bitmap))
            return true;
    } catch (const ByteReadError&) {
        // An offset or image size that reaches outside EBDT delivers nothing.
    }
    // ReadImage may have set the metrics before the pixels turned out to be missing, so the bitmap
    // is cleared again.
    bitmap = EmbeddedBitmap();
    return false;
}
