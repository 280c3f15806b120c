/*
 * Serialises the WOFF header and table directory by running each struct's field visitor into a
 * byte buffer, so the order of the visits is the order in the file.
 */
#include "formats/WoffHeader.h"

#include "formats/SfntImage.h"

namespace {

void PutAt(QByteArray& file, size_t seekOffset, bool seekFirst, const QByteArray& bytes)
{
    WriteBytesAt(file, seekFirst ? seekOffset : size_t(file.size()), bytes);
}

} // namespace

void WriteWOFFHeader(QByteArray& file, const WOFFHeader& header, bool seekFirst)
{
    ByteWriter out;
    WOFFHeader::VisitFields(header, FieldWriter {out});
    PutAt(file, 0, seekFirst, out.data());
}

void WriteWOFFTableDirectory(QByteArray& file, const std::vector<WOFFTableDirectoryEntry>& entries, bool seekFirst)
{
    ByteWriter out;
    for (const WOFFTableDirectoryEntry& entry : entries)
        WOFFTableDirectoryEntry::VisitFields(entry, FieldWriter {out});
    // Entries start right behind the 44 header bytes, whose space must already exist.
    PutAt(file, WOFFHeader::kSize, seekFirst, out.data());
}
