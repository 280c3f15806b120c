#pragma once
// The read budget of a GPOS table (ReadBudget.h) grows with the bytes that
// something in the table reaches, not with the table's length: bytes that
// nothing points at are never read, and must not let what is read expand
// further. A table padded with bytes no offset leads to reads exactly as
// the same table without them.

#include "formats/ByteReader.h"
#include "formats/ReadBudget.h"

#include <cstdint>

// The bytes counted, each once however many offsets lead to it: the
// header, the records of the script, feature and lookup lists, and what
// every lookup of the LookupList reaches (GposReach.h). A table whose
// header or lists cannot be read counts its whole length.
uint64_t GposReachedLength(const ByteReader& table);

ReadBudget GposReadBudget(const ByteReader& table);
