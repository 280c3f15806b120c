#pragma once
// The one record that stands for a name key. A font may hold several records
// of one platform, encoding, language and name ID (tools that append rather
// than replace leave them), and programs differ in which of them they read.
// The editor settles on one: the last in table order whose bytes are well
// formed in its encoding, or the last of all when none is. The names are
// read from that record and a save keeps it alone, so that what the font
// information shows is what the saved file holds.

#include "formats/NameTable.h"

#include <cstddef>
#include <vector>

// Whether the record's bytes are well formed in its own encoding: whole
// UTF-16BE code units with every surrogate paired in the Unicode encodings,
// bytes their code page decodes in the Windows Japanese, Chinese and Korean
// encodings and Macintosh Japanese (NameStringEncoding.h), ASCII in the
// scripts read as ASCII. Macintosh Roman and ISO 8859-1 records always are.
bool IsDecodableNameRecord(const sfnt_NameRecord& record);

// Whether the record is in the encoding the editor writes for its platform
// and language: Unicode on Windows, the Japanese script for Macintosh
// Japanese, Roman for every other Macintosh language. A name is read from
// such a record before one in another encoding (a Shift-JIS Windows record,
// say), so that the name shown is the one a save keeps under the key it
// writes.
bool IsNameRecordInWrittenEncoding(const sfnt_NameRecord& record);

// For each record, the index of the record that stands for its key; a record
// that stands gives its own index.
std::vector<size_t> NameRecordStandIns(const std::vector<sfnt_NameRecord>& records);
