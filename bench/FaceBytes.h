#pragma once
// The bytes of one face of a font file: its offset table, its table records
// and its tables, each padded to four bytes, as the face would take as a font
// file of its own. A face of a collection shares the file with other faces;
// the memory a document holds is measured against its own face.

#include "formats/ByteReader.h"
#include "formats/SfntDirectory.h"

#include <QFile>
#include <QString>

// The face's bytes; 0 when the file cannot be read as a font.
inline double FaceBytes(const QString& path, int face)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = file.readAll();
    try {
        const ByteReader reader(bytes);
        uint64_t offset = 0;
        if (bytes.startsWith("ttcf")) {
            SfntCollection collection;
            ReadSfntCollectionHeader(reader, collection);
            offset = collection.offsets.at(size_t(face));
        }
        SfntDirectory directory;
        ReadSfntOffsetTable(reader, offset, directory);
        ReadSfntTableDirectory(reader, offset, directory);
        double total = double(SfntDirectory::kOffsetTableSize + directory.numTables * SfntDirectory::kRecordSize);
        for (int i = 0; i < directory.numTables; ++i)
            total += double((uint64_t(directory.entries[size_t(i)].length) + 3) & ~uint64_t(3));
        return total;
    } catch (...) {
        return 0;
    }
}
