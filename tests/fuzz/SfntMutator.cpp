/*
 * Mutates font files so that most results still have a readable table directory and reach the
 * parsers behind it. Both entry points read the directory into a list of tables clipped to the
 * file, then change a directory record, a word within a table, a CFF INDEX or a table's raw bytes.
 * These edits happen in place and keep the file size. Input without a usable directory, and a
 * share of the rest, goes to libFuzzer's own mutator, which may change the size. Random choices
 * here come from the seed.
 */
#include "SfntMutator.h"

#include <algorithm>
#include <random>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

struct Table {
    uint32_t tag = 0;
    size_t record = 0; // the record's position in the file
    size_t offset = 0;
    size_t length = 0; // clipped to the file
};

uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
void Put32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}
void Put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
constexpr uint32_t Tag(const char (&t)[5])
{
    return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 | uint8_t(t[3]);
}

// Reads the records that lie wholly in the file, so callers may write to any listed record. Tables
// starting past the end are left out.
std::vector<Table> ReadDirectory(const uint8_t* data, size_t size)
{
    size_t start = 0;
    // In a collection, the offset of the first font stands at byte 12; only that font's directory
    // is read.
    if (size >= 16 && Get32(data) == Tag("ttcf"))
        start = Get32(data + 12);
    std::vector<Table> tables;
    // Testing `start` first keeps the subtraction from wrapping below zero.
    if (start > size || size - start < 12)
        return tables;
    const size_t count = Get16(data + start + 4);
    for (size_t i = 0; i < count; ++i) {
        const size_t record = start + 12 + 16 * i;
        if (record + 16 > size)
            break;
        Table table;
        table.tag = Get32(data + record);
        table.record = record;
        table.offset = Get32(data + record + 8);
        table.length = Get32(data + record + 12);
        if (table.offset > size)
            continue;
        // Clipping lets the mutators index the table by its length without running off the buffer,
        // even when the record claims more.
        table.length = std::min(table.length, size - table.offset);
        tables.push_back(table);
    }
    return tables;
}

// Layout tables, cmap and CFF are where sharing and counts matter most.
const Table& PickTable(const std::vector<Table>& tables, std::minstd_rand& rng)
{
    // Half the draws try the favoured tables; the other half, or a font with none of them, choose
    // among all. The list must not be empty.
    if (rng() % 2 == 0) {
        std::vector<const Table*> favoured;
        for (const Table& t : tables) {
            if (t.tag == Tag("GPOS") || t.tag == Tag("GSUB") || t.tag == Tag("cmap") || t.tag == Tag("CFF "))
                favoured.push_back(&t);
        }
        if (!favoured.empty())
            return *favoured[rng() % favoured.size()];
    }
    return tables[rng() % tables.size()];
}

void MutateRecord(uint8_t* data, size_t size, const std::vector<Table>& tables, std::minstd_rand& rng)
{
    const Table& table = tables[rng() % tables.size()];
    const Table& other = tables[rng() % tables.size()];
    uint8_t* offset = data + table.record + 8;
    uint8_t* length = data + table.record + 12;
    switch (rng() % 5) {
    // Two records now point at the same bytes, unless both draws picked the same table.
    case 0: Put32(offset, Get32(data + other.record + 8)); break;
    // Moves the offset by -32 to 31 bytes, often off the 4-byte grid.
    case 1: Put32(offset, Get32(offset) + uint32_t(rng() % 64) - 32); break;
    case 2: Put32(length, Get32(length) * 2 + 1); break;
    // Reaches from the table's start to the end of the file and up to 15 bytes beyond.
    case 3: Put32(length, uint32_t(size - std::min(size, table.offset)) + uint32_t(rng() % 16)); break;
    // Close enough to the 32-bit limit that adding a length of 16 or more wraps.
    default: Put32(offset, 0xFFFFFFF0u); break;
    }
}

void CopyWord(uint8_t* data, const Table& table, std::minstd_rand& rng)
{
    if (table.length < 4)
        return;
    // An odd last byte is left out: length 7 gives words 0 to 2, ending at byte 5.
    const size_t words = table.length / 2;
    uint8_t* to = data + table.offset + 2 * (rng() % words);
    const uint8_t* from = data + table.offset + 2 * (rng() % words);
    static const uint16_t kInteresting[] = {0, 1, 2, 0x7FFF, 0x8000, 0xFFFF};
    switch (rng() % 4) {
    case 0:
        Put16(to, kInteresting[rng() % std::size(kInteresting)]);
        break;
    case 1:
        Put16(to, uint16_t(Get16(to) * 2 + 1));
        break;
    // Half the draws land here. Copying a word from elsewhere in the table can make two offsets
    // lead to the same data.
    default:
        Put16(to, Get16(from));
        break;
    }
}

// Walks the INDEXes after the CFF header (Name, Top DICT, String, Global
// Subr) and changes one of them.
void MutateCffIndex(uint8_t* data, const Table& cff, std::minstd_rand& rng)
{
    if (cff.length < 8)
        return;
    uint8_t* base = data + cff.offset;
    // The third header byte gives the header's size, where the Name INDEX begins.
    size_t at = base[2];
    std::vector<size_t> indexes;
    for (int i = 0; i < 4 && at + 3 <= cff.length; ++i) {
        indexes.push_back(at);
        const size_t count = Get16(base + at);
        // An empty INDEX is just its two-byte count.
        if (count == 0) {
            at += 2;
            continue;
        }
        const size_t offSize = base[at + 2];
        // The whole offset array must lie in the table before its last entry is read. An INDEX
        // that fails this stays in the list, but the walk stops.
        if (offSize < 1 || offSize > 4 || at + 3 + (count + 1) * offSize > cff.length)
            break;
        const uint8_t* last = base + at + 3 + count * offSize;
        size_t end = 0;
        for (size_t k = 0; k < offSize; ++k)
            end = end << 8 | last[k];
        // Offsets in an INDEX count from 1, hence the -1. With two items, one-byte offsets and a
        // last offset of 6, the step is 3 + 3 + 6 - 1 = 11.
        at += 3 + (count + 1) * offSize + end - 1;
    }
    if (indexes.empty())
        return;
    const size_t index = indexes[rng() % indexes.size()];
    switch (rng() % 3) {
    // Adding 0xFFFF in 16 bits takes one away, so the count goes up or down by one.
    case 0: Put16(base + index, uint16_t(Get16(base + index) + (rng() % 2 ? 1 : 0xFFFF))); break;
    case 1:
        if (index + 3 <= cff.length)
            base[index + 2] = uint8_t(rng() % 6);
        break;
    default:
        // Flips one bit among the first eight bytes after the offset size, where the offsets
        // start.
        if (index + 4 <= cff.length)
            base[index + 3 + rng() % std::min<size_t>(8, cff.length - index - 3)] ^= uint8_t(1u << (rng() % 8));
        break;
    }
}

} // namespace

size_t MutateSfnt(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    std::minstd_rand rng(seed);
    const std::vector<Table> tables = ReadDirectory(data, size);
    if (tables.empty() || rng() % 5 == 0)
        return LLVMFuzzerMutate(data, size, maxSize);
    const Table& table = PickTable(tables, rng);
    switch (rng() % 4) {
    case 0:
        MutateRecord(data, size, tables, rng);
        break;
    case 1:
        CopyWord(data, table, rng);
        break;
    case 2:
        if (table.tag == Tag("CFF "))
            MutateCffIndex(data, table, rng);
        else
            CopyWord(data, table, rng);
        break;
    default:
        // Passing the table's length as the limit keeps the mutation from growing into the next
        // table.
        if (table.length > 0)
            LLVMFuzzerMutate(data + table.offset, table.length, table.length);
        break;
    }
    return size;
}

size_t MutateSfntTable(uint8_t* data, size_t size, size_t maxSize, unsigned int seed, const char (&tag)[5])
{
    std::minstd_rand rng(seed);
    const std::vector<Table> tables = ReadDirectory(data, size);
    const auto table = std::find_if(tables.begin(), tables.end(), [&](const Table& t) { return t.tag == Tag(tag); });
    // The end test comes first, so the iterator is not read when the tag is missing. The fallback
    // takes a fresh seed from this generator.
    if (table == tables.end() || table->length == 0 || rng() % 4 == 0)
        return MutateSfnt(data, size, maxSize, unsigned(rng()));
    if (rng() % 3 == 0)
        LLVMFuzzerMutate(data + table->offset, table->length, table->length);
    else
        for (int i = 1 + int(rng() % 3); i > 0; --i)
            CopyWord(data, *table, rng);
    return size;
}
