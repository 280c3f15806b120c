#include "formats/WoffHeader.h"

#include "formats/SfntImage.h"
#include "model/ByteWriter.h"

namespace {

void PutAt(QByteArray& file, size_t seekOffset, bool seekFirst, const QByteArray& bytes)
{
    WriteBytesAt(file, seekFirst ? seekOffset : size_t(file.size()), bytes);
}

} // namespace

void WriteWOFFHeader(QByteArray& file, const WOFFHeader& header, bool seekFirst)
{
    ByteWriter out;
    out.u32(header.signature);
    out.u32(header.flavor);
    out.u32(header.length);
    out.u16(header.numTables);
    out.u16(header.reserved);
    out.u32(header.totalSfntSize);
    out.u16(header.majorVersion);
    out.u16(header.minorVersion);
    out.u32(header.metaOffset);
    out.u32(header.metaLength);
    out.u32(header.metaOrigLength);
    out.u32(header.privOffset);
    out.u32(header.privLength);
    PutAt(file, 0, seekFirst, out.data());
}

void WriteWOFFTableDirectory(QByteArray& file, const std::vector<WOFFTableDirectoryEntry>& entries, bool seekFirst)
{
    ByteWriter out;
    for (const WOFFTableDirectoryEntry& entry : entries) {
        out.u32(entry.tag);
        out.u32(entry.offset);
        out.u32(entry.compLength);
        out.u32(entry.origLength);
        out.u32(entry.origChecksum);
    }
    PutAt(file, WOFFHeader::kSize, seekFirst, out.data());
}
