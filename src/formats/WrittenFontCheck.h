#pragma once
// The last step of every font writer: before its bytes go to disk, the file
// it built is read back at the container level. The table directory must
// describe the bytes exactly: every table inside the file on a 4-byte
// boundary, no two tables (nor a table and the directory) sharing a byte,
// and the recorded lengths accounting for every byte after the directory up
// to the end of the file, with nothing but padding between tables. A fault
// here means a writer's bookkeeping went wrong; the file is not written.

#include <QByteArray>
#include <QString>

enum class WrittenFontFault {
    None,
    Truncated,      // the header or the table directory runs past the end
    TableOutside,   // a table runs past the end of the file
    Unaligned,      // a table does not start on a 4-byte boundary
    Overlap,        // two tables, or a table and the directory, share bytes
    LengthMismatch, // bytes no recorded length accounts for, or (WOFF) a
                    // table that does not unpack to its recorded length
};

// An OpenType (sfnt) font image: one font at offset 0.
WrittenFontFault CheckWrittenSfnt(const QByteArray& image);
// A WOFF 1.0 file: its header, its table directory and every table, each
// unpacked to the length the directory records.
WrittenFontFault CheckWrittenWoff(const QByteArray& woff);

// The fault in the program's words, to follow a message that names the file.
QString WrittenFontFaultText(WrittenFontFault fault);
