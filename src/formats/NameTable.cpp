#include "formats/NameTable.h"

#include "formats/ByteWriter.h"
#include "formats/ReadBudget.h"

#include <stdexcept>

void NameTable::Read(ByteReader& in)
{
    const ByteReader table = in;
    format = in.u16();
    count = in.u16();
    stringOffset = in.u16();
    records.clear();
    if (size_t(count) * kRecordSize > in.remaining())
        throw ByteReadError();
    records.resize(count);
    // Records may share one string: each copy is spent from the table's budget.
    ReadBudget budget(table.size());
    for (sfnt_NameRecord& record : records) {
        record.platformID = in.u16();
        record.encodingID = in.u16();
        record.languageID = in.u16();
        record.nameID = in.u16();
        record.length = in.u16();
        record.offset = in.u16();
        budget.spend(record.length);
        const auto bytes = table.sub(uint64_t(stringOffset) + record.offset, record.length).data();
        record.string = QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    }
}

QByteArray NameTable::Layout(size_t size) const
{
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
    if (head.size() > size)
        throw std::length_error("name records beyond the table length");

    QByteArray table(qsizetype(size), '\0');
    table.replace(0, head.data().size(), head.data());
    for (size_t i = 0; i < count; ++i) {
        const sfnt_NameRecord& record = records[i];
        if (record.length == 0)
            continue;
        const size_t at = size_t(stringOffset) + record.offset;
        if (at + record.length > size)
            throw std::length_error("name string beyond the table length");
        // The record's length rules; a string kept shorter is completed with zeros.
        table.replace(qsizetype(at), qMin(qsizetype(record.length), record.string.size()),
            record.string.left(record.length));
    }
    return table;
}
