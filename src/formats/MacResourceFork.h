#pragma once
// The POST resources of a Macintosh Type 1 font file in MacBinary form: where
// the resource data lies and the offsets of the POST resources within it, in
// reference-list order. Every offset is checked to stay inside the fork.

#include "formats/ByteReader.h"

#include <cstdint>
#include <vector>

struct MacPostResources {
    ByteReader data; // the fork's resource data area
    std::vector<uint32_t> offsets;
};

// False when the header's fork length is above 10 MiB or beyond the file,
// when the fork's maps lie outside it, or when it has no "POST" type.
bool FindMacPostResources(const ByteReader& file, MacPostResources& found);
