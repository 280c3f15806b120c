// The sfnt container: file kind, collection header, offset table, table
// directory and checksums.

#include "formats/ByteWriter.h"
#include "formats/FontNumbers.h"
#include "formats/SfntImage.h"
#include "model/KivrelDoc.h"

#include <algorithm>

namespace {

// A font's checksum words, head's checkSumAdjustment included, add up to this value modulo 2^32.
// WriteChecksums solves for the adjustment with it and ReportChecksums tests against it.
constexpr uint32_t kChecksumMagic = 0xB1B0AFBA;

// A file shorter than four bytes gives 0, which matches none of the signatures compared below, so
// it ends up as no sfnt instead of raising a read error.
uint32_t FirstFourBytes(const ByteReader& file)
{
    return file.size() >= 4 ? file.u32At(0) : 0;
}

// DSIG signs the font as it was and CFF2 is never written; their stored
// checksums stand.
bool KeepsStoredChecksum(uint32_t tag)
{
    return tag == SfntTagValue(SfntTag::DSIG) || tag == SfntTagValue(SfntTag::CFF2);
}

// The size is narrowed to 32 bits for CalcTableChecksum, so a span has to stay below 4 GiB.
uint32_t ChecksumOf(std::span<const uint8_t> bytes)
{
    return CalcTableChecksum(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// Takes the tag from its high byte down: 0x68656164 gives 'h', 'e', 'a', 'd'.
QString TagText(uint32_t tag)
{
    QString text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += QChar(static_cast<char16_t>((tag >> shift) & 0xFF));
    return text;
}

// Pads with zeros to eight digits: 0x1A2B becomes 0x00001a2b.
QString Hex8(uint32_t value)
{
    return QStringLiteral("0x%1").arg(value, 8, 16, QLatin1Char('0'));
}

} // namespace

// Accepts OTTO fonts and collections. A plain TrueType signature leaves isSfnt false here;
// DetectTrueTypeFileKind is the counterpart that takes it and turns OTTO down.
void CKivrelDoc::DetectSfntFileKind(const ByteReader& file)
{
    const uint32_t signature = FirstFourBytes(file);
    m_ttc.isCollection = signature == MakeSfntTag("ttcf");
    m_ttc.isSfnt = m_ttc.isCollection || signature == MakeSfntTag("OTTO");
}

void CKivrelDoc::DetectTrueTypeFileKind(const ByteReader& file)
{
    const uint32_t signature = FirstFourBytes(file);
    m_ttc.isCollection = signature == MakeSfntTag("ttcf");
    m_ttc.isSfnt = m_ttc.isCollection || signature == MakeSfntTag("true") || signature == 0x00010000;
}

void CKivrelDoc::ReadCollectionHeader(const ByteReader& file)
{
    ReadSfntCollectionHeader(file, m_ttc);
}

// Base of the offset table and directory for the reads and the in-place writes below. A single
// font starts at 0; in a collection the chosen face's offset is used, so ReadCollectionHeader has
// to run first.
uint64_t CKivrelDoc::OffsetTableOffset() const
{
    if (!m_ttc.isCollection)
        return 0;
    // A face index past the collection's list is reported like a failed read.
    if (m_ttc.faceIndex >= m_ttc.offsets.size())
        throw ByteReadError();
    return m_ttc.offsets[m_ttc.faceIndex];
}

void CKivrelDoc::ReadOffsetTable(const ByteReader& file)
{
    ReadSfntOffsetTable(file, OffsetTableOffset(), m_sfnt);
}

void CKivrelDoc::ReadTableDirectory(const ByteReader& file)
{
    ReadSfntTableDirectory(file, OffsetTableOffset(), m_sfnt);
}

bool CKivrelDoc::CheckTableBounds(const ByteReader& file) const
{
    return SfntTablesWithinFile(m_sfnt, file.size());
}

int CKivrelDoc::TableIndex(SfntTag tag) const
{
    return m_sfnt.tableIndex[static_cast<size_t>(tag)];
}

const sfnt_TableDirectoryEntry* CKivrelDoc::FindTable(SfntTag tag) const
{
    return FindSfntTable(m_sfnt, tag);
}

// With seekFirst the table is overwritten in its place, otherwise it is appended to the image. The
// search fields go out as m_sfnt holds them: code that changes numTables must update them too.
void CKivrelDoc::WriteOffsetTable(QByteArray& image, bool seekFirst) const
{
    ByteWriter out;
    out.u32(m_sfnt.sfntVersion);
    out.u16(m_sfnt.numTables);
    out.u16(m_sfnt.searchRange);
    out.u16(m_sfnt.entrySelector);
    out.u16(m_sfnt.rangeShift);
    WriteBytesAt(image, seekFirst ? OffsetTableOffset() : uint64_t(image.size()), out.data());
}

void CKivrelDoc::WriteTableDirectory(QByteArray& image, bool seekFirst) const
{
    // Every record is written, in ascending order of the tag bytes: leaving
    // out tags the program does not know would drop their tables from the
    // directory and leave stale records in its last slots.
    std::vector<sfnt_TableDirectoryEntry> records(m_sfnt.entries.begin(), m_sfnt.entries.begin() + m_sfnt.numTables);
    // Only the copy is sorted. m_sfnt.entries keeps its order, so positions into it stay valid.
    std::stable_sort(records.begin(), records.end(),
        [](const sfnt_TableDirectoryEntry& a, const sfnt_TableDirectoryEntry& b) { return a.tag < b.tag; });
    ByteWriter out;
    for (const sfnt_TableDirectoryEntry& record : records)
        sfnt_TableDirectoryEntry::VisitFields(record, FieldWriter {out});
    // In a single font the records start at 0 + 12. When appending, WriteOffsetTable has to come
    // directly before, or the directory would not follow its offset table.
    const uint64_t at = seekFirst ? OffsetTableOffset() + SfntDirectory::kOffsetTableSize : uint64_t(image.size());
    WriteBytesAt(image, at, out.data());
}

uint32_t CKivrelDoc::CalcStoredTableChecksum(const ByteReader& file, int position) const
{
    const sfnt_TableDirectoryEntry& entry = m_sfnt.entries.at(size_t(position));
    const uint32_t sum = ChecksumOf(file.sub(entry.offset, entry.length).data());
    // The sum wraps modulo 2^32, so subtracting the adjustment gives the sum with that field as
    // zero. This holds only while m_head carries the same adjustment as the file's bytes.
    return entry.tag == SfntTagValue(SfntTag::head) ? sum - m_head.checkSumAdjustment : sum;
}

void CKivrelDoc::ComputeTableChecksums(const ByteReader& file, std::optional<uint32_t> cffChecksum)
{
    for (int i = 0; i < m_sfnt.numTables; ++i) {
        sfnt_TableDirectoryEntry& entry = m_sfnt.entries[size_t(i)];
        // A sum handed in by the caller is stored as it is, without reading the CFF bytes again.
        if (cffChecksum && entry.tag == SfntTagValue(SfntTag::CFF))
            entry.checkSum = *cffChecksum;
        else if (!KeepsStoredChecksum(entry.tag))
            entry.checkSum = CalcStoredTableChecksum(file, i);
    }
}

uint32_t CKivrelDoc::SumTableChecksums() const
{
    // Every table counts in the font's checksum, whatever its tag.
    uint32_t sum = 0;
    for (int i = 0; i < m_sfnt.numTables; ++i)
        sum += m_sfnt.entries[size_t(i)].checkSum;
    return sum;
}

// The steps depend on each other: table sums go into the directory, the directory is written, its
// bytes are summed, and only then can the adjustment be worked out. The tables must already be in
// the image.
void CKivrelDoc::WriteChecksums(QByteArray& image, std::optional<uint32_t> cffChecksum)
{
    ComputeTableChecksums(ByteReader(image), cffChecksum);
    WriteTableDirectory(image, true);
    const uint64_t directorySize = SfntDirectory::kOffsetTableSize + uint64_t(m_sfnt.numTables) * SfntDirectory::kRecordSize;
    const uint32_t directorySum = ChecksumOf(ByteReader(image).sub(OffsetTableOffset(), directorySize).data());
    // Unsigned wraparound is intended. With a directory sum of 0x10000000 and table sums of
    // 0x20000000 the adjustment is 0x81B0AFBA.
    m_head.checkSumAdjustment = kChecksumMagic - directorySum - SumTableChecksums();
    // Changing the adjustment now does not upset head's directory checksum, which was calculated
    // without it.
    WriteHeadTable(image);
}

QStringList CKivrelDoc::ReportChecksums(const ByteReader& file) const
{
    QStringList lines;
    uint32_t total = 0;
    for (int i = 0; i < m_sfnt.numTables; ++i) {
        const sfnt_TableDirectoryEntry& entry = m_sfnt.entries[size_t(i)];
        const uint32_t computed = CalcStoredTableChecksum(file, i);
        // The total takes the recalculated sum, not the stored one, so a wrong directory record
        // does not hide what the table's bytes add up to.
        total += computed;
        if (computed != entry.checkSum) {
            lines << QStringLiteral("Checksum ERROR '%1' [Indx=%2 (0～)] Table=%3 Calc=%4")
                         .arg(TagText(entry.tag)).arg(i).arg(Hex8(entry.checkSum), Hex8(computed));
        }
    }
    // Offset table and directory are summed apart, yet give the same result as the single sum in
    // WriteChecksums, because the first part is 12 bytes, a whole number of 32-bit words.
    const uint64_t start = OffsetTableOffset();
    total += ChecksumOf(file.sub(start, SfntDirectory::kOffsetTableSize).data());
    total += ChecksumOf(file.sub(start + SfntDirectory::kOffsetTableSize,
                                 uint64_t(m_sfnt.numTables) * SfntDirectory::kRecordSize).data());
    const uint32_t expected = kChecksumMagic - total;
    if (expected == m_head.checkSumAdjustment) {
        lines << QStringLiteral("正常です 'head'checkSumAdjustment=%1").arg(Hex8(m_head.checkSumAdjustment));
    } else {
        lines << QStringLiteral("totalCheckSum=%1 計算したﾁｪｯｸｻﾑ=%2 'head'checkSumAdjustment=%3")
                     .arg(Hex8(total), Hex8(expected), Hex8(m_head.checkSumAdjustment));
    }
    return lines;
}

// The leading :: in the body selects the free function; without it the member would call itself.
void CKivrelDoc::WriteWOFFHeader(QByteArray& file, const WOFFHeader& header, bool seekFirst) const
{
    ::WriteWOFFHeader(file, header, seekFirst);
}
