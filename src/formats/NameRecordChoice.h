#pragma once
// The one record that stands for a name key. A font may hold several records
// of one platform, encoding, language and name ID (tools that append rather
// than replace leave them), and programs differ in which of them they read.
// The editor settles on one: the last in table order that reads as a name
// (well formed in its encoding and not blank), else the last that is well
// formed, else the last of all. A blank record after the name holds no name
// and never stands in its place. The names are
// read from that record and a save keeps it alone, so that what the font
// information shows is what the saved file holds.

#include "formats/NameTable.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

// The text a record holds: its bytes read by its own encoding
// (DecodeNameString), and nullopt when they are not well formed there or
// when what they read as holds a control character, which is no text a name
// is made of and which no field shows (a Big5 byte 0x80 reads as U+0080).
// A tab is text, and so are line breaks in the records of prose (notice,
// trade mark, description, licence, sample text), which fonts commonly
// break into lines.
std::optional<QString> ReadNameRecordText(const sfnt_NameRecord& record);

// Whether the record reads as text (ReadNameRecordText): whole UTF-16BE
// code units with every surrogate paired in the Unicode encodings, bytes
// their code page decodes in the Windows Japanese, Chinese and Korean
// encodings and Macintosh Japanese (NameStringEncoding.h), ASCII in the
// scripts read as ASCII, and in each no control character.
bool IsDecodableNameRecord(const sfnt_NameRecord& record);

// Whether a record's text holds nothing to see: empty, or only spaces, tabs
// and line breaks. It is text, but no name: no field can show it, and no
// record is made of it.
bool IsBlankNameText(const QString& text);
// Whether a record holds some bytes that its encoding reads as a blank text,
// a line break in a name that allows none (a family of "\r\n") included: it
// holds no name, not an unreadable one.
bool IsBlankNameRecord(const sfnt_NameRecord& record);

// The language of the names the editor edits that a record is in: Japanese
// (Windows 0x0411, Macintosh 11), English (Windows 0x0409, Macintosh 0, where
// its text is English: a Macintosh record in the Japanese script marked
// English holds no English name), or another (every other platform and
// language). A record of the Unicode platform names no language but by a
// language tag of `langTags` (the table's): "ja" makes it Japanese, "en" as
// English as its text is, any other tag another language; untagged, it is
// in Japanese when its text is (IsJapaneseNameText), in English when its
// text is (IsEnglishNameText), else in another language.
enum class EditedNameLanguage { Other, Japanese, English };
EditedNameLanguage NameRecordLanguage(const sfnt_NameRecord& record, const std::vector<sfnt_LangTagRecord>& langTags);

// Whether a text is Japanese: it holds kana, or ideographs that Japanese
// writes and no other ideograph (a Chinese name of ideographs alone holds
// simplified or traditional forms that Japanese replaced), and no Hangul (a
// Korean name may hold kanji among its Hangul).
bool IsJapaneseNameText(const QString& text);

// Whether a text is English: it holds no letter of a script but the Latin
// one (Korean, Thai, Cyrillic, kana or ideographs make it another
// language's); digits, punctuation and symbols are every script's.
bool IsEnglishNameText(const QString& text);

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
