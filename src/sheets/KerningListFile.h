#pragma once
// The kerning list file: one orientation's pairs as tab-separated UTF-16
// text (byte-order mark FF FE, CR LF line ends), a header row naming the
// orientation, then "id<TAB>"text"<TAB>id<TAB>"text"<TAB>value" per pair.
// Reading also takes comma-separated rows, UTF-16 big-endian, UTF-8 with or
// without a mark and code page 932 text, with or without the header. Both
// directions work on the page's working collection, never on the document.

#include "formats/CsvFile.h"
#include "sheets/KernPairList.h"
#include "sheets/KernPairRows.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class CKivrelDoc;

using GlyphTextFunction = std::function<QString(uint16_t glyph)>;
using GlyphCidFunction = std::function<uint32_t(uint16_t glyph)>;

// Writes the file as its lines are made, through the safe-save file, so that
// the list never stands whole in memory and the target is replaced only once
// every line was written; the CID columns hold each glyph's CID, which the
// import reads back through the charset. False after telling the user (the
// target then holds what it held).
bool ExportKerningList(const QString& path, const KernPairList& pairs, bool vertical, const CKivrelDoc& document);
// The same for the rows a page shows.
bool ExportKerningList(const QString& path, const CKernPairRows& rows, bool vertical, const CKivrelDoc& document);

// A list file's rows, each with the line it came from.
struct KerningListRows {
    std::vector<QStringList> rows;
    // One a row.
    std::vector<CsvRecordOrigin> origins;
};

// The rows of a list file's bytes by their encoding; false after telling the
// user why the bytes cannot be a list file.
bool DecodeKerningListBytes(const QByteArray& bytes, KerningListRows& list);
// The same for a file on disk.
bool ReadKerningListFile(const QString& path, KerningListRows& list);

// What an import needs to know of the page and the font.
struct KerningImportContext {
    bool vertical = false;
    bool filter = false;
    uint16_t keyGlyph = 0;
    uint32_t glyphCount = 0;
    // The glyph of a text field (first UTF-16 unit, blanks removed); 0xFFFF
    // for none. The import hands it the field composed (NFC).
    std::function<uint16_t(const QString& text)> lookup;
    // The glyph of a CID field's CID (the charset's; 0xFFFF for none).
    // Unset, a CID is taken as the glyph of that number.
    std::function<uint16_t(uint32_t cid)> glyphOfCid;
    // The character a glyph stands for (its own, else its variation
    // sequence's base; 0 for none). A row whose CID's glyph is another
    // character than its text field names is read by that character, as
    // lists that held glyph numbers under the CID heading must be. Unset,
    // the CID's glyph stands for a character only where the lookup finds it.
    std::function<uint32_t(uint16_t glyph)> glyphCharacter;
    // Whether the font can store the orientation's pairs as the page would
    // hold them after the import (GPOS addresses its pairs with 16-bit
    // offsets); unset, any list fits.
    std::function<bool(const KernPairList& pairs)> fits;
    // Once `fits` said no: the refusal (ending in `refused`) when the font's
    // table takes no change (its lists unread, or past its budget) rather
    // than being full, so that no count of rows would fit; empty otherwise
    // or unset.
    std::function<QString(const QString& refused)> pastBudgetRefusal;
};
KerningImportContext MakeImportContext(const CKivrelDoc& document, bool vertical, bool filter, uint16_t keyGlyph);

// Imports the rows into `pairs`: replacing them (after asking, when there
// are any; a value 0 is kept as a pair at 0) or adding to them (a value 0
// removes the pair). Rows that cannot be imported (too few fields, a glyph
// the font lacks, a CID and a character that disagree where the font lacks
// the character, bytes that could not be decoded), rows read by their
// character because their CID's glyph is another (counted), values that are
// no number (read as their leading digits, else 0) and character fields of
// more than one character (read by their first) are named in one message
// after the import. A list that would pass what the font can store is said so, and
// the user chooses between nothing and the rows that change nothing with
// the leading changes that fit; a pair whose row is left out stays as the
// page holds it. False,
// with `pairs` unchanged, when the file is refused, holds no row, maps no
// row (said with the rows' causes), nothing of it fits or the user declines.
bool ImportKerningRows(const KerningListRows& list, const KerningImportContext& context, bool append,
                       KernPairList& pairs);
