/*
 * Builds the bytes of a cmap table from a CmapTable. WriteCmap writes the header and encoding
 * records, then has the struct of each present slot serialised into a buffer of its own, which
 * Place copies to the offset given by the slot's record. A buffer starts at its subtable's first
 * byte, so positions in it serve directly as subtable offsets. Record offsets are taken as they
 * stand: the caller must have laid the subtables out clear of the header and of one another.
 */
#include "formats/CmapWriter.h"

#include "formats/ByteWriter.h"

namespace {

QByteArray Format0Bytes(const sfnt_cmap_Format0& f)
{
    ByteWriter w;
    w.u16(f.format);
    w.u16(f.length);
    w.u16(f.language);
    w.bytes(f.glyphIdArray);
    return w.take();
}

QByteArray Format2Bytes(const sfnt_cmap_Format2& f)
{
    ByteWriter w;
    w.u16(f.format);
    w.u16(f.length);
    w.u16(f.language);
    for (const uint16_t key : f.subHeaderKeys)
        w.u16(key);
    // These come from subHeaders, not from words, so a change to a subheader must be made there to
    // be written.
    for (const sfnt_cmap_Format2_SubHeader& h : f.subHeaders) {
        w.u16(h.firstCode);
        w.u16(h.entryCount);
        w.s16(h.idDelta);
        w.u16(h.idRangeOffset);
    }
    // The glyph-index words follow the subheaders in the subtable's own copy.
    for (size_t i = w.size() / 2; i < f.words.size(); ++i)
        w.u16(f.words[i]);
    return w.take();
}

QByteArray Format4Bytes(const sfnt_cmap_Format4& f)
{
    // The arrays go out at their own sizes while segCountX2 and length are copied, so whoever
    // changes the segments must update those fields too.
    ByteWriter w;
    for (const uint16_t field : {f.format, f.length, f.language, f.segCountX2, f.searchRange, f.entrySelector,
                                 f.rangeShift})
        w.u16(field);
    for (const uint16_t end : f.endCode)
        w.u16(end);
    w.u16(f.reservedPad);
    for (const uint16_t start : f.startCode)
        w.u16(start);
    for (const int16_t delta : f.idDelta)
        w.s16(delta);
    // Range offsets and glyph words are one array, which keeps the distances between them as they
    // were read.
    for (const uint16_t word : f.idRangeOffsetAndGlyphs)
        w.u16(word);
    return w.take();
}

QByteArray Format6Bytes(const sfnt_cmap_Format6& f)
{
    ByteWriter w;
    for (const uint16_t field : {f.format, f.length, f.language, f.firstCode, f.entryCount})
        w.u16(field);
    for (const uint16_t glyph : f.glyphIdArray)
        w.u16(glyph);
    return w.take();
}

QByteArray Format12Bytes(const sfnt_cmap_Format12& f)
{
    ByteWriter w;
    w.u16(f.format);
    w.u16(f.reserved);
    w.u32(f.length);
    w.u32(f.language);
    // Counted from the groups themselves, not numGroups, so it matches the loop below; length is
    // still the stored value.
    w.u32(static_cast<uint32_t>(f.groups.size()));
    for (const sfnt_cmap_Format12_Group& g : f.groups) {
        w.u32(g.startCharCode);
        w.u32(g.endCharCode);
        w.u32(g.startGlyphID);
    }
    return w.take();
}

// The selector records first with zero offsets, then each record's tables;
// a record without a table keeps offset 0.
QByteArray Format14Bytes(const sfnt_cmap_Format14& f)
{
    ByteWriter w;
    w.u16(f.format);
    w.u32(f.length);
    w.u32(static_cast<uint32_t>(f.records.size()));
    // The header takes 2 + 4 + 4 bytes, so this is 10.
    const size_t firstRecord = w.size();
    for (const sfnt_cmap_Format14_VarSelectorRecords& r : f.records) {
        w.u24(r.varSelector);
        w.u32(0);
        w.u32(0);
    }
    for (size_t i = 0; i < f.records.size(); ++i) {
        const sfnt_cmap_Format14_VarSelectorRecords& r = f.records[i];
        // A record is 11 bytes: a 3-byte selector and two 4-byte offsets, at 3 and 7. With one
        // record the first table starts at 21; if it holds 2 ranges it takes 4 + 2 * 4 bytes, and
        // a non-default table follows at 33.
        const size_t record = firstRecord + 11 * i;
        if (!r.defaultUVS.empty()) {
            // Patched before the table is written, while the buffer's size is still the table's
            // start.
            w.u32At(record + 3, static_cast<uint32_t>(w.size()));
            w.u32(static_cast<uint32_t>(r.defaultUVS.size()));
            for (const sfnt_cmap_Format14_UnicodeValueRange& range : r.defaultUVS) {
                w.u24(range.startUnicodeValue);
                w.u8(range.additionalCount);
            }
        }
        if (!r.nonDefaultUVS.empty()) {
            w.u32At(record + 7, static_cast<uint32_t>(w.size()));
            w.u32(static_cast<uint32_t>(r.nonDefaultUVS.size()));
            for (const sfnt_cmap_Format14_UVSMapping& mapping : r.nonDefaultUVS) {
                w.u24(mapping.unicodeValue);
                w.u16(mapping.glyphID);
            }
        }
    }
    return w.take();
}

// Copies a subtable into the table at its record's offset, growing the table when needed; a slot
// without a valid record is left out.
void Place(QByteArray& table, const CmapTable& cmap, const CmapSlot& slot, const QByteArray& bytes)
{
    const sfnt_cmap_EncodingRecord* record = cmap.RecordOf(slot);
    if (!record)
        return;
    const qsizetype end = static_cast<qsizetype>(record->offset) + bytes.size();
    // A 20-byte header and a 262-byte subtable at offset 28 give a table of 290 bytes, with zeros
    // in bytes 20 to 27.
    if (table.size() < end)
        table.resize(end, '\0');
    // Replacing as many bytes as are put in overwrites in place and shifts nothing; where
    // subtables overlap, the one placed later wins.
    table.replace(static_cast<qsizetype>(record->offset), bytes.size(), bytes);
}

} // namespace

QByteArray WriteCmap(const CmapTable& cmap)
{
    ByteWriter header;
    header.u16(cmap.version);
    // The count is that of the records written below, not numTables.
    header.u16(static_cast<uint32_t>(cmap.encodingRecords.size()));
    for (const sfnt_cmap_EncodingRecord& record : cmap.encodingRecords) {
        header.u16(record.platformID);
        header.u16(record.encodingID);
        header.u32(record.offset);
    }
    QByteArray table = header.take();
    // Testing the slot first avoids serialising a struct that Place would drop anyway.
    if (cmap.slot0.present)
        Place(table, cmap, cmap.slot0, Format0Bytes(cmap.format0));
    if (cmap.slot2.present)
        Place(table, cmap, cmap.slot2, Format2Bytes(cmap.format2));
    if (cmap.slot4.present)
        Place(table, cmap, cmap.slot4, Format4Bytes(cmap.format4));
    if (cmap.slot6.present)
        Place(table, cmap, cmap.slot6, Format6Bytes(cmap.format6));
    if (cmap.slot12.present)
        Place(table, cmap, cmap.slot12, Format12Bytes(cmap.format12));
    if (cmap.slot14.present)
        Place(table, cmap, cmap.slot14, Format14Bytes(cmap.format14));
    return table;
}
