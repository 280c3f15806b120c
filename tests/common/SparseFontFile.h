#pragma once
// A font file with a hole in it: the font's own bytes, then a stretch the
// file system leaves unwritten (a sparse file takes no room on the disk for
// it), and, where asked, one of the font's tables placed again past that
// stretch, its directory record pointing there. Huge files made this way
// cost next to nothing to write.

#include "formats/ByteReader.h"
#include "formats/SfntDirectory.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>

// Writes `font` to `path` followed by `hole` bytes never written; with
// `movedTag`, that table's bytes after them (on a 4-byte boundary) and its
// record's offset set there. False when the file cannot be written or the
// font has no such table.
inline bool WriteFontWithHole(const QString& path, QByteArray font, uint64_t hole, uint32_t movedTag = 0)
{
    const uint64_t past = (uint64_t(font.size()) + hole + 3) & ~uint64_t(3);
    QByteArray moved;
    if (movedTag != 0) {
        const ByteReader in(font);
        SfntDirectory directory;
        ReadSfntOffsetTable(in, 0, directory);
        ReadSfntTableDirectory(in, 0, directory);
        for (int i = 0; i < directory.numTables; ++i) {
            const sfnt_TableDirectoryEntry& entry = directory.entries[size_t(i)];
            if (entry.tag != movedTag)
                continue;
            moved = font.mid(qsizetype(entry.offset), qsizetype(entry.length));
            const qsizetype at = qsizetype(SfntDirectory::kOffsetTableSize + size_t(i) * SfntDirectory::kRecordSize + 8);
            for (int b = 0; b < 4; ++b)
                font[at + b] = char(uint8_t(past >> (24 - 8 * b)));
        }
        if (moved.isEmpty())
            return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(font) != font.size())
        return false;
    if (moved.isEmpty())
        return file.resize(qint64(font.size()) + qint64(hole));
    return file.seek(qint64(past)) && file.write(moved) == moved.size();
}
