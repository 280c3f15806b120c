#include "formats/CffReader.h"

#include "formats/CffIndex.h"
#include "formats/ReadBudget.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

QByteArray NarrowString(std::span<const uint8_t> bytes)
{
    QByteArray text(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    const qsizetype nul = text.indexOf('\0');
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

// An INDEX of subroutines; count 0 leaves `subrs` as it was.
void ReadSubrs(ByteReader reader, CFF_Subr& subrs)
{
    CffIndexHeader index = ReadCffIndexHeader(reader);
    if (index.Count() == 0)
        return;
    const auto data = reader.sub(index.dataStart, index.DataLength()).data();
    subrs.data.assign(data.begin(), data.end());
    subrs.offsets = std::move(index.offsets);
}

// A DICT's offset and size, checked against the table.
std::span<const uint8_t> PrivateBytes(const ByteReader& table, const CFF_TopDICT& dict)
{
    if (dict.PrivateOffset < 0 || dict.PrivateSize < 0)
        throw ByteReadError();
    return table.sub(static_cast<uint32_t>(dict.PrivateOffset), static_cast<uint32_t>(dict.PrivateSize)).data();
}

// The local Subrs of a Private DICT at its Subrs offset, when it has one.
void ReadLocalSubrs(const ByteReader& table, const CFF_TopDICT& dict, const CFF_PrivateDICT& priv, CFF_Subr& subrs)
{
    if (priv.Subrs == 0)
        return;
    const int64_t offset = int64_t(dict.PrivateOffset) + priv.Subrs;
    if (offset < 0)
        throw ByteReadError();
    ReadSubrs(table.from(static_cast<uint64_t>(offset)), subrs);
}

// The local Subrs of a font DICT left in the file: checked, paid for and
// placed, not copied.
void DeferLocalSubrs(const ByteReader& table, uint64_t tableOffset, const CFF_TopDICT& dict,
                     const CFF_PrivateDICT& priv, ReadBudget& budget, CFF_Subr& subrs)
{
    if (priv.Subrs == 0)
        return;
    const int64_t offset = int64_t(dict.PrivateOffset) + priv.Subrs;
    if (offset < 0)
        throw ByteReadError();
    ByteReader reader = table.from(static_cast<uint64_t>(offset));
    const CffIndexExtent extent = SkipCffIndex(reader);
    if (extent.count == 0)
        return;
    budget.spend(extent.count + 1 + extent.dataLength);
    subrs.deferredAt = tableOffset + static_cast<uint64_t>(offset);
    subrs.deferredCount = static_cast<uint32_t>(extent.count);
}

ByteReader At(const ByteReader& table, int64_t offset)
{
    if (offset < 0)
        throw ByteReadError();
    return table.from(static_cast<uint64_t>(offset));
}

// Format 3 keeps its ranges; format 0 (one FD byte per glyph) is turned into
// the ranges it amounts to, so that the rest of the program sees one form.
bool ReadFDSelect(ByteReader reader, size_t numGlyphs, std::vector<CFF_FDSelect>& ranges)
{
    const uint8_t format = reader.u8();
    if (format == 0) {
        std::vector<CFF_FDSelect> read;
        for (size_t glyph = 0; glyph < numGlyphs; ++glyph) {
            const uint8_t fd = reader.u8();
            if (read.empty() || read.back().fd != fd)
                read.push_back({static_cast<uint16_t>(glyph), fd});
        }
        ranges = std::move(read);
        return true;
    }
    if (format != 3)
        return false;
    const uint16_t nRanges = reader.u16();
    std::vector<CFF_FDSelect> read(nRanges);
    for (size_t r = 0; r < read.size(); ++r) {
        read[r].first = reader.u16();
        read[r].fd = reader.u8();
        // Glyphs are looked up by bisection, which needs the ranges in order.
        if (r > 0 && read[r].first <= read[r - 1].first)
            return false;
    }
    reader.u16(); // sentinel
    ranges = std::move(read);
    return true;
}

// The CharStrings INDEX at `reader` (file position `indexAt`), offsets and all.
void ReadCharStrings(ByteReader reader, uint64_t indexAt, CffTable& cff)
{
    CffIndexHeader index = ReadCffIndexHeader(reader);
    cff.charStringOffsets = std::move(index.offsets);
    cff.charStringsInFile = {};
    cff.charStringDataStart = indexAt + index.dataStart;
}

// The CharStrings INDEX checked as ReadCharStrings checks it, its offsets
// left where they lie.
void PlaceCharStrings(ByteReader reader, uint64_t indexAt, CffTable& cff)
{
    const CffIndexExtent extent = SkipCffIndex(reader);
    cff.charStringOffsets.clear();
    cff.charStringsInFile = {};
    if (extent.count == 0)
        return;
    CffOffsetsInFile& place = cff.charStringsInFile;
    place.at = indexAt + 3;
    place.count = static_cast<uint32_t>(extent.count);
    place.offSize = reader.data()[2];
    place.dataLength = static_cast<uint32_t>(extent.dataLength);
    cff.charStringDataStart = place.at + uint64_t(extent.count + 1) * place.offSize;
}

bool ReadFDArray(const ByteReader& table, uint64_t tableOffset, int64_t offset, bool deferSubrs,
                 std::vector<CFF_FD>& fdArray)
{
    ByteReader reader = At(table, offset);
    const CffIndexHeader index = ReadCffIndexHeader(reader);
    fdArray.assign(index.Count(), CFF_FD());
    for (size_t i = 0; i < fdArray.size(); ++i) {
        if (!ParseCFFTopDict(CffIndexObject(reader, index, i), fdArray[i].fontDict))
            return false;
    }
    // Font DICTs may all name one Private DICT with thousands of Subrs; it
    // is read for the first of them only. Private DICTs that differ only in
    // their size can still share one Subrs INDEX: what they read together
    // is bounded by the table.
    std::map<std::pair<int32_t, int32_t>, int32_t> firstNaming;
    ReadBudget budget(table.size());
    for (size_t i = 0; i < fdArray.size(); ++i) {
        CFF_FD& fd = fdArray[i];
        const auto [first, added] =
            firstNaming.try_emplace({fd.fontDict.PrivateOffset, fd.fontDict.PrivateSize}, int32_t(i));
        if (!added) {
            fd.sharedPrivate = first->second;
            continue;
        }
        if (fd.fontDict.PrivateSize != 0 && fd.fontDict.PrivateOffset != 0)
            ParseCFFPrivateDict(PrivateBytes(table, fd.fontDict), fd.privateDict);
        if (deferSubrs) {
            DeferLocalSubrs(table, tableOffset, fd.fontDict, fd.privateDict, budget, fd.subrs);
            continue;
        }
        ReadLocalSubrs(table, fd.fontDict, fd.privateDict, fd.subrs);
        budget.spend(fd.subrs.offsets.size() + fd.subrs.data.size());
    }
    return true;
}

} // namespace

bool ReadCffTable(const ByteReader& file, uint64_t tableOffset, uint64_t tableLength, CffTable& cff,
                  bool leaveInFile)
{
    const ByteReader table = file.sub(tableOffset, tableLength);
    ByteReader reader = table;

    CFF_Header header;
    header.major = reader.u8();
    header.minor = reader.u8();
    header.hdrSize = reader.u8();
    header.offSize = reader.u8();
    cff.header = header;
    // A longer header is followed by bytes this version of the format does not define.
    if (header.hdrSize > 4)
        reader.seek(header.hdrSize);

    const CffIndexHeader names = ReadCffIndexHeader(reader);
    if (names.Count() > 0)
        cff.fontName = NarrowString(CffIndexObject(reader, names, 0));

    const CffIndexHeader topDicts = ReadCffIndexHeader(reader);
    if (topDicts.Count() > 0 && !ParseCFFTopDict(CffIndexObject(reader, topDicts, 0), cff.topDict))
        return false;

    const CffIndexHeader strings = ReadCffIndexHeader(reader);
    if (strings.Count() > 0) {
        cff.strings.SetSize(static_cast<qsizetype>(strings.Count()));
        for (size_t i = 0; i < strings.Count(); ++i)
            cff.strings.ElementAt(static_cast<qsizetype>(i)) = NarrowString(CffIndexObject(reader, strings, i));
    }

    ReadSubrs(reader, cff.globalSubrs);

    const CFF_TopDICT& top = cff.topDict;
    if (top.PrivateSize != 0 && top.PrivateOffset != 0) {
        ParseCFFPrivateDict(PrivateBytes(table, top), cff.privateDict);
        ReadLocalSubrs(table, top, cff.privateDict, cff.localSubrs);
    }

    if (top.CharStrings != 0) {
        const uint64_t indexAt = tableOffset + static_cast<uint64_t>(top.CharStrings);
        if (leaveInFile)
            PlaceCharStrings(At(table, top.CharStrings), indexAt, cff);
        else
            ReadCharStrings(At(table, top.CharStrings), indexAt, cff);
    }

    if (top.FDSelect == 0)
        return true;
    if (!ReadFDSelect(At(table, top.FDSelect), CffCharStringCount(cff), cff.fdSelect))
        return false;
    if (top.FDArray == 0)
        return true;
    return ReadFDArray(table, tableOffset, top.FDArray, leaveInFile, cff.fdArray);
}

bool CffCharStringRange(const CffTable& cff, const ByteReader& file, size_t glyph, uint64_t& start,
                        uint64_t& length)
{
    if (!cff.charStringOffsets.empty()) {
        const std::vector<uint32_t>& offsets = cff.charStringOffsets;
        if (glyph >= offsets.size() - 1)
            return false;
        // The reader checked that the offsets start at 1 and ascend.
        start = cff.charStringDataStart + offsets[glyph] - 1;
        length = offsets[glyph + 1] - offsets[glyph];
        return true;
    }
    const CffOffsetsInFile& place = cff.charStringsInFile;
    if (glyph >= place.count)
        return false;
    // Checked at open, but the file is mapped anew for each glyph and may
    // have changed since: the two offsets are checked again.
    CffIndexInPlace index;
    index.offsets = file.sub(place.at + glyph * uint64_t(place.offSize), 2 * uint64_t(place.offSize)).data();
    index.offSize = place.offSize;
    index.count = 1;
    index.data = file.sub(cff.charStringDataStart, place.dataLength).data();
    size_t at = 0, size = 0;
    if (!index.Locate(0, at, size))
        return false;
    start = cff.charStringDataStart + at;
    length = size;
    return true;
}

void HoldCffCharStringOffsets(CffTable& cff, const ByteReader& file)
{
    const CffOffsetsInFile place = cff.charStringsInFile;
    if (place.count == 0)
        return;
    // The INDEX's count and offset size precede its offsets.
    ByteReader reader = file.from(place.at - 3);
    CffIndexHeader index = ReadCffIndexHeader(reader);
    if (index.Count() != place.count || index.DataLength() != place.dataLength)
        throw ByteReadError();
    cff.charStringOffsets = std::move(index.offsets);
    cff.charStringsInFile = {};
}

void HoldCffGlyphData(CffTable& cff, const ByteReader& file)
{
    HoldCffCharStringOffsets(cff, file);
    for (CFF_FD& fd : cff.fdArray)
        ReadDeferredSubrs(file, fd.subrs);
}

CffIndexInPlace ViewDeferredSubrs(const ByteReader& file, const CFF_Subr& subrs)
{
    const CffIndexInPlace index = ViewCffIndex(file.from(subrs.deferredAt));
    if (index.count != subrs.deferredCount)
        throw ByteReadError();
    return index;
}

void ReadDeferredSubrs(const ByteReader& file, CFF_Subr& subrs)
{
    if (!subrs.Deferred())
        return;
    CFF_Subr read;
    ReadSubrs(file.from(subrs.deferredAt), read);
    if (read.Count() != subrs.deferredCount)
        throw ByteReadError();
    subrs = std::move(read);
}

int CffFDIndex(const std::vector<CFF_FDSelect>& ranges, uint16_t glyph)
{
    if (ranges.empty())
        return -1;
    // The reader keeps the ranges in ascending order of their first glyph.
    auto after = std::upper_bound(ranges.begin(), ranges.end(), glyph,
                                  [](uint16_t g, const CFF_FDSelect& range) { return g < range.first; });
    if (after == ranges.begin() || after == ranges.end())
        return ranges.back().fd;
    return std::prev(after)->fd;
}
