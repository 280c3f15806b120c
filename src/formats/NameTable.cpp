/*
 * Turns the bytes of a name table into records that own their strings, and lays such records out
 * again as a table of a given size. Reading goes forward once through the header, the records and,
 * in format 1, the language tags, while strings are fetched by offset from a second view of the
 * same table. Entries whose strings end outside the table are set aside or flagged instead of
 * ending the read. Layout trusts the stored lengths and offsets, so a caller that changes strings
 * must settle those fields first.
 */
#include "formats/NameTable.h"

#include "formats/ByteWriter.h"
#include "formats/ReadBudget.h"

#include <algorithm>
#include <stdexcept>

void NameTable::Read(ByteReader& in)
{
    // String offsets are measured from the start of the table, so this copy serves them while `in`
    // moves on through the records.
    const ByteReader table = in;
    format = in.u16();
    count = in.u16();
    stringOffset = in.u16();
    records.clear();
    recordsPastTable.clear();
    // Tested before the reserve, so that a count the bytes cannot hold fails early: 100 records
    // need 1200 bytes after the header.
    if (size_t(count) * kRecordSize > in.remaining())
        throw ByteReadError();
    records.reserve(count);
    // Records may share one string: each copy is spent from the table's budget.
    ReadBudget budget(table.size());
    // Both uses test insideTable first. The QByteArray constructor copies the bytes, so a string
    // outlives the reader's data.
    auto stringAt = [&table, &budget, this](uint16_t offset, uint16_t length) {
        budget.spend(length);
        const auto bytes = table.sub(uint64_t(stringOffset) + offset, length).data();
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    };
    // The sum is 64-bit, so three fields of 65535 add up to 196605 without wrapping. A string that
    // ends exactly at the table's end is inside.
    auto insideTable = [&table, this](uint16_t offset, uint16_t length) {
        return uint64_t(stringOffset) + offset + length <= table.size();
    };
    for (uint16_t i = 0; i < count; ++i) {
        sfnt_NameRecord record;
        record.platformID = in.u16();
        record.encodingID = in.u16();
        record.languageID = in.u16();
        record.nameID = in.u16();
        record.length = in.u16();
        record.offset = in.u16();
        if (!insideTable(record.offset, record.length)) {
            recordsPastTable.push_back(std::move(record));
            continue;
        }
        record.string = stringAt(record.offset, record.length);
        records.push_back(std::move(record));
    }
    // Layout indexes records by this count, so it must match what was kept: 10 stored records with
    // 2 past the table leave 8.
    count = uint16_t(records.size());
    langTags.clear();
    langTagsPastTable = 0;
    if (format != 1)
        return;
    // A format 1 table that ends right after its records reads as having no tags.
    const uint16_t tagCount = in.remaining() >= 2 ? in.u16() : 0;
    // The tag records end where the strings start (or, in a table whose
    // strings start before them, where the table ends); a count beyond
    // that would read strings as tags.
    const size_t at = table.size() - in.remaining();
    // With 2 records the tags start at 6 + 24 + 2 = 32. If the strings start at 40, there is room
    // for 8 bytes, or 2 tags, and a stored count of 5 leaves 3 in langTagsPastTable.
    const size_t room = stringOffset > at ? std::min(size_t(stringOffset), table.size()) - at : in.remaining();
    const size_t inside = std::min(size_t(tagCount), room / kLangTagRecordSize);
    langTagsPastTable = uint16_t(tagCount - inside);
    langTags.resize(inside);
    for (sfnt_LangTagRecord& tag : langTags) {
        tag.length = in.u16();
        tag.offset = in.u16();
        // A damaged tag keeps its place in the list, since records name tags by index and dropping
        // one would shift those after it.
        if (!insideTable(tag.offset, tag.length))
            tag.damaged = true;
        else
            tag.string = stringAt(tag.offset, tag.length);
    }
}

bool NameTable::HasDamagedLangTags() const
{
    return langTagsPastTable > 0
        || std::any_of(langTags.begin(), langTags.end(), [](const sfnt_LangTagRecord& tag) { return tag.damaged; });
}

QByteArray NameTable::Layout(size_t size) const
{
    // Extra records are allowed and simply not written; fewer than `count` would be indexed past
    // the end.
    if (records.size() < count)
        throw std::logic_error("name count beyond its records");
    ByteWriter head;
    head.u16(format);
    head.u16(count);
    head.u16(stringOffset);
    for (size_t i = 0; i < count; ++i) {
        const sfnt_NameRecord& record = records[i];
        for (uint16_t field : {record.platformID, record.encodingID, record.languageID, record.nameID,
                 record.length, record.offset})
            head.u16(field);
    }
    if (format == 1) {
        if (langTags.size() > 0xFFFF)
            throw std::length_error("too many language tags");
        head.u16(uint32_t(langTags.size()));
        for (const sfnt_LangTagRecord& tag : langTags) {
            head.u16(tag.length);
            head.u16(tag.offset);
        }
    }
    // QByteArray::replace grows the array when the new bytes do not fit, so the size is checked
    // before the head is copied in.
    if (head.size() > size)
        throw std::length_error("name records beyond the table length");

    QByteArray table(qsizetype(size), '\0');
    table.replace(0, head.data().size(), head.data());
    // The length rules; a string kept shorter is completed with zeros.
    auto place = [&table, size, this](uint16_t offset, uint16_t length, const QByteArray& string) {
        // An empty string returns before the range check, so its offset may point anywhere.
        if (length == 0)
            return;
        const size_t at = size_t(stringOffset) + offset;
        if (at + length > size)
            throw std::length_error("name string beyond the table length");
        // As many bytes are replaced as are put in, which keeps the table's size. For a length of
        // 10, a 6-byte string leaves 4 zeros after it and a 12-byte one is cut to 10.
        table.replace(qsizetype(at), qMin(qsizetype(length), string.size()), string.left(length));
    };
    for (size_t i = 0; i < count; ++i)
        place(records[i].offset, records[i].length, records[i].string);
    if (format == 1) {
        for (const sfnt_LangTagRecord& tag : langTags)
            place(tag.offset, tag.length, tag.string);
    }
    return table;
}
