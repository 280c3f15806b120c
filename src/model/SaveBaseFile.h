#pragma once
// The file a save starts from, read into memory as far as the save keeps it:
// its offset table, table directory and the tables that directory names,
// each at its place in the file; nothing else of the file is read, so that
// a file far longer than its tables (a hole, bytes no table names, other
// faces of a collection) costs no more memory than its tables: the image
// spans the file up to its last table, but its pages that nothing is read
// into are never made. Its
// CharStrings data is left in the file too when that may stay there: the
// file is kept open and the data read from it a window at a time, first for
// the glyphs' boxes, then straight into the saved file. A large CJK font's
// data is most of its file, and fresh memory for it would cost more than
// everything else the save does. The file is the one a view holds open (the
// document's own, whatever became of its path since, or the template of a
// new font), read through its descriptor.

#include "formats/CharStringData.h"
#include "formats/FontFileView.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <memory>

class SaveBaseFile {
public:
    // Reads from the file the view holds the offset table at
    // `directoryOffset` (0, or a face's inside a collection), its directory
    // and the tables it names, as far as the file holds them, all but
    // [holeStart, holeStart + holeLength) (nothing left out for a length of
    // 0, or a range beyond them), and holds the file open too. The bytes
    // left out read as 0 until FillHole. Throws FileException.
    void Read(const FontFileView& file, uint64_t directoryOffset, uint64_t holeStart, uint64_t holeLength);
    // Reads the bytes left out too.
    void FillHole();

    // The file from its start to the end of the last table (to its end where
    // a table runs past it), at the file's offsets; the bytes not read read
    // as 0.
    const QByteArray& Image() const { return m_image; }
    // The bytes read from the file into the image so far.
    uint64_t BytesRead() const { return m_bytesRead; }
    bool HasHole() const { return m_holeLength != 0; }
    uint64_t HoleStart() const { return m_holeStart; }
    uint64_t HoleLength() const { return m_holeLength; }

    // The CharStrings data at [start, start + length) of the file: read from
    // the file when it is what was left out, a view of the image otherwise.
    // Throws ByteReadError for a range outside the file.
    CharStringData CharStrings(uint64_t start, uint64_t length) const;

private:
    // Copies [offset, offset + length) of the file to its place in the image.
    void ReadRange(uint64_t offset, uint64_t length);

    FontFileView m_file;
    std::unique_ptr<char, decltype(&std::free)> m_bytes{nullptr, &std::free};
    QByteArray m_image;
    uint64_t m_holeStart = 0;
    uint64_t m_holeLength = 0;
    uint64_t m_bytesRead = 0;
};
