#pragma once
// A structure-aware mutator for sfnt files. Plain byte mutation rarely gets
// past the table directory's bounds check; this one mostly changes one
// structure at a time and leaves the rest intact:
//   - a table record's offset or length (overlaps, ends beyond the file);
//   - a 16-bit word inside a table replaced by another word of the same
//     table, which is how shared offsets and large counts arise in layout
//     tables and cmap subtables;
//   - a CFF INDEX's count, offset size or one of its offsets;
//   - libFuzzer's own mutation confined to one table.
// Anything too short to hold a directory goes to libFuzzer's mutation.

#include <cstddef>
#include <cstdint>

size_t MutateSfnt(uint8_t* data, size_t size, size_t maxSize, unsigned int seed);

// Mostly one table's words and bytes (as above, confined to the table named
// `tag`), now and then any change MutateSfnt makes.
size_t MutateSfntTable(uint8_t* data, size_t size, size_t maxSize, unsigned int seed, const char (&tag)[5]);
