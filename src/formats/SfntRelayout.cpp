/*
 * Rebuilds a font image in a new layout. The base's own directory is read, the target is reduced
 * to one record per tag, and the two are matched by tag. The tables are then copied in the order
 * of their old offsets, and each new offset goes into the target's record. The directory space at
 * the front of the returned image stays zero: its values exist only in the target.
 */
#include "formats/SfntRelayout.h"

#include "formats/ByteReader.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace {

void PadToFour(QByteArray& image)
{
    // The outer remainder turns a padding of 4 into 0: a size of 10 gets 2 bytes, a size of 12
    // none.
    image.append(qsizetype((4 - image.size() % 4) % 4), '\0');
}

uint32_t RelayoutOffset32(qsizetype value)
{
    if (uint64_t(value) > 0xFFFFFFFFu)
        throw std::length_error("font file beyond 32-bit offsets");
    return uint32_t(value);
}

} // namespace

void SetDirectorySearchFields(SfntDirectory& directory)
{
    const uint16_t count = directory.numTables;
    uint16_t selector = 0;
    // Ends with the largest power of two not above the count. For 10 tables the selector is 3, so
    // with 16-byte records searchRange is 128 and rangeShift 160 - 128 = 32. A count of zero gives
    // zeros throughout.
    while (count >= (2u << selector))
        ++selector;
    directory.entrySelector = count ? selector : 0;
    directory.searchRange = count ? uint16_t(SfntDirectory::kRecordSize << selector) : 0;
    directory.rangeShift = uint16_t(count * SfntDirectory::kRecordSize - directory.searchRange);
}

void DropRepeatedTables(SfntDirectory& directory)
{
    const auto end = directory.entries.begin() + directory.numTables;
    int kept = 0;
    for (auto at = directory.entries.begin(); at != end; ++at) {
        const uint32_t tag = at->tag;
        // A record is kept only when no later one has its tag, so tags A B A become B A. The write
        // position never passes the read position, so compacting in place cannot disturb records
        // still to be compared.
        if (std::none_of(at + 1, end, [tag](const sfnt_TableDirectoryEntry& entry) { return entry.tag == tag; }))
            directory.entries[size_t(kept++)] = *at;
    }
    directory.numTables = uint16_t(kept);
    // Compacting moved the records, so the index is rebuilt from nothing; -1 marks a known table
    // that is absent.
    directory.tableIndex.fill(-1);
    for (int i = 0; i < kept; ++i) {
        const int known = KnownTagPosition(directory.entries[size_t(i)].tag);
        if (known >= 0)
            directory.tableIndex[size_t(known)] = i;
    }
}

namespace {

// The base table with the record's tag, or null; of a tag named twice, the
// last, as the document read it.
const sfnt_TableDirectoryEntry* BaseTable(const SfntDirectory& base, uint32_t tag)
{
    for (int i = base.numTables - 1; i >= 0; --i) {
        if (base.entries[size_t(i)].tag == tag)
            return &base.entries[size_t(i)];
    }
    return nullptr;
}

// Tables the base lacks sort after every table it has.
uint64_t BaseOffset(const sfnt_TableDirectoryEntry* entry)
{
    return entry ? entry->offset : UINT64_MAX;
}

} // namespace

QByteArray RelayoutSfntImage(const QByteArray& base, uint64_t directoryOffset, SfntDirectory& target,
                             uint32_t lastTag)
{
    const ByteReader in(base);
    SfntDirectory source;
    ReadSfntOffsetTable(in, directoryOffset, source);
    ReadSfntTableDirectory(in, directoryOffset, source);

    // This has to come before the count is taken, because the vectors below are indexed by the
    // target's record positions.
    DropRepeatedTables(target);
    const int count = target.numTables;
    std::vector<const sfnt_TableDirectoryEntry*> old(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        old[size_t(i)] = BaseTable(source, target.entries[size_t(i)].tag);
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    // Stability keeps tables of equal old offset, including all those the base lacks, in the
    // target's order.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return BaseOffset(old[size_t(a)]) < BaseOffset(old[size_t(b)]); });
    std::stable_partition(order.begin(), order.end(),
                          [&](int i) { return target.entries[size_t(i)].tag != lastTag; });

    // Allows up to 3 padding bytes per table. It is only a capacity hint; RelayoutOffset32
    // enforces the size limit.
    uint64_t reserved = SfntDirectory::kOffsetTableSize + uint64_t(count) * SfntDirectory::kRecordSize + 4;
    for (int i : order)
        reserved += uint64_t(target.entries[size_t(i)].length) + 3;
    QByteArray image;
    image.reserve(qsizetype(std::min<uint64_t>(reserved, 0xFFFFFFFFu)));
    image.resize(qsizetype(SfntDirectory::kOffsetTableSize + size_t(count) * SfntDirectory::kRecordSize), '\0');
    PadToFour(image);

    for (int i : order) {
        sfnt_TableDirectoryEntry& entry = target.entries[size_t(i)];
        entry.offset = RelayoutOffset32(image.size());
        if (entry.tag == lastTag)
            continue;
        // A table going from 100 bytes to 60 copies 60; one going from 100 to 140 copies 100 and
        // gets 40 zeros.
        const uint32_t kept = old[size_t(i)] ? std::min(old[size_t(i)]->length, entry.length) : 0;
        if (kept > 0) {
            const auto bytes = in.sub(old[size_t(i)]->offset, kept).data();
            image.append(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
        }
        image.append(qsizetype(entry.length - kept), '\0');
        PadToFour(image);
        // Called for its check alone: the end of the last table copied may have no later offset to
        // test it.
        RelayoutOffset32(image.size());
    }
    SetDirectorySearchFields(target);
    return image;
}
