#pragma once
// The name table: its records and their strings exactly as stored.

#include "formats/ByteReader.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

struct sfnt_NameRecord {
    uint16_t platformID = 0;
    uint16_t encodingID = 0;
    uint16_t languageID = 0;
    uint16_t nameID = 0;
    uint16_t length = 0;
    uint16_t offset = 0; // from stringOffset
    QByteArray string;   // length bytes as stored (UTF-16BE on platform 3)

    bool operator==(const sfnt_NameRecord&) const = default;
};

// A language tag of a format 1 table ("zh-Hant", say, in UTF-16BE), which
// the records of language ID 0x8000 + its index name their language by.
struct sfnt_LangTagRecord {
    uint16_t length = 0;
    uint16_t offset = 0; // from stringOffset
    QByteArray string;
    // Its string runs past the table: the tag cannot be read, and `string`
    // is empty.
    bool damaged = false;

    bool operator==(const sfnt_LangTagRecord&) const = default;
};

struct NameTable {
    static constexpr size_t kHeaderSize = 6;
    static constexpr size_t kRecordSize = 12;
    static constexpr size_t kLangTagRecordSize = 4;
    static constexpr uint16_t kFirstLangTagLanguage = 0x8000;

    uint16_t format = 0;
    uint16_t count = 0;
    uint16_t stringOffset = 0;
    std::vector<sfnt_NameRecord> records;
    // Records whose string runs past the table, left out of `records` (and
    // of `count`) with their fields as read and no string: the rest of the
    // table stands, and a save can name what it could not keep.
    std::vector<sfnt_NameRecord> recordsPastTable;
    // Format 1 only: the tags after the records.
    std::vector<sfnt_LangTagRecord> langTags;
    // Format 1 only: how many tags the table counts beyond those whose
    // records lie inside it.
    uint16_t langTagsPastTable = 0;

    // The header and the records must lie inside the table. A record's
    // string or a language tag that does not (a tag's string, or its record
    // past a count larger than the table) is damage other readers pass
    // over: the record is set aside in recordsPastTable, the tag kept as a
    // damaged tag or counted in langTagsPastTable, and the rest stands.
    void Read(ByteReader& in);
    // Whether a tag could not be read.
    bool HasDamagedLangTags() const;
    // The table laid out in `size` bytes: header, records, in format 1 the
    // tag count and tag records, each string and tag at stringOffset + its
    // offset, every other byte zero. Throws std::length_error when something
    // does not fit in `size`.
    QByteArray Layout(size_t size) const;
};
