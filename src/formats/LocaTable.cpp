/*
 * Reads glyph offsets and vertical substitution pairs, and answers where a glyph's data starts and
 * ends. Both Read methods fill a local first, so a read that throws leaves the old contents in
 * place.
 */
#include "formats/LocaTable.h"

void LocaTable::Read(ByteReader in, uint16_t numGlyphs, int16_t format)
{
    const size_t count = size_t(numGlyphs) + 1;
    const size_t width = format == 0 ? 2 : 4;
    // Checked before allocating; the extra entry marks the last glyph's end.
    if (count * width > in.remaining())
        throw ByteReadError();
    std::vector<uint32_t> read(count);
    for (uint32_t& entry : read)
        entry = format == 0 ? in.u16() : in.u32();
    indexToLocFormat = format;
    entries = std::move(read);
}

uint32_t LocaTable::Offset(uint16_t glyph) const
{
    if (glyph == 0xFFFF || glyph >= entries.size())
        return 0;
    // Format 0 stores half offsets: an entry of 50 means byte 100.
    if (indexToLocFormat == 0)
        return entries[glyph] * 2;
    return indexToLocFormat == 1 ? entries[glyph] : 0;
}

int64_t LocaTable::NextOffset(uint16_t glyph) const
{
    if (glyph == 0xFFFF || (indexToLocFormat != 0 && indexToLocFormat != 1))
        return 0;
    if (size_t(glyph) + 1 >= entries.size())
        return -1;
    return indexToLocFormat == 0 ? int64_t(entries[size_t(glyph) + 1]) * 2 : int64_t(entries[size_t(glyph) + 1]);
}

bool LocaTable::HasData(uint16_t glyph) const
{
    const int64_t next = NextOffset(glyph);
    // Rules out both 0 and -1 from NextOffset; equal neighbouring entries mean an empty glyph.
    return next > 0 && next != int64_t(Offset(glyph));
}

void MortTable::Read(ByteReader in)
{
    MortTable read;
    for (uint32_t& word : read.header)
        word = in.u32();
    read.word56 = in.u16();
    for (uint32_t& word : read.longs58)
        word = in.u32();
    for (uint16_t& word : read.search)
        word = in.u16();
    // The second search word counts the pairs, each 4 bytes long.
    const uint16_t units = read.search[1];
    if (size_t(units) * 4 > in.remaining())
        throw ByteReadError();
    read.pairs.resize(units);
    for (MortPair& pair : read.pairs) {
        pair.glyph = in.u16();
        pair.substitute = in.u16();
    }
    read.present = true;
    *this = std::move(read);
}
