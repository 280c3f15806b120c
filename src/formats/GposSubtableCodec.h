#pragma once
// Reading and writing single and pair adjustment subtables whole, value
// records with their device tables included, so that an edit of a few
// records re-encodes one subtable and carries every other record as read.

#include "formats/ByteReader.h"
#include "formats/CopyOnWriteList.h"
#include "formats/GposRecords.h"
#include "formats/ReadBudget.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// A value record as the font holds it: the four placements and advances,
// and the device tables (their bytes; empty: none) of the same four fields.
struct GposRawValue {
    GposValueFields fields{};
    std::array<QByteArray, 4> devices;

    bool operator==(const GposRawValue&) const = default;
};

// The value record of `format` at `in`, its device tables read from
// `table` at `subtableAt` plus their offsets; the words of each device
// table are spent from `budget`, since any number of records may name one.
GposRawValue ReadRawValue(const ByteReader& table, size_t subtableAt, ByteReader& in, uint16_t format,
                          ReadBudget& budget);

// The smallest value format that holds every field and device of `value`.
uint16_t RawValueFormat(const GposRawValue& value);

// The coverage format a subtable was read with (1 or 2), to write it back alike.
uint16_t CoverageFormatAt(const ByteReader& table, size_t position);
// The bytes of a value record of `format` (its eight defined fields).
size_t ValueRecordSize(uint16_t format);
// The bytes of the device table at `at`: its head, and for formats 1-3 the
// packed deltas of every size it covers.
size_t DeviceTableSize(const ByteReader& table, size_t at);

struct GposRawPair {
    uint16_t second = 0;
    GposRawValue first;
    GposRawValue secondValue;
};

// First glyphs that name one pair set share its pairs as read, and the set
// is written once for them: only a set an edit changes becomes its own.
struct GposRawPairSet {
    uint16_t first = 0;
    CopyOnWriteList<GposRawPair> pairs;
};

struct GposRawPairFormat1 {
    uint16_t valueFormat1 = 0;
    uint16_t valueFormat2 = 0;
    uint16_t coverageFormat = 1;
    std::vector<GposRawPairSet> sets; // in coverage order
};

struct GposRawSingle {
    uint16_t glyph = 0;
    GposRawValue value;
};

struct GposRawSinglePos {
    uint16_t format = 2;
    uint16_t valueFormat = 0;
    uint16_t coverageFormat = 1;
    std::vector<GposRawSingle> entries; // in coverage order
};

struct GposRawPairFormat2 {
    uint16_t valueFormat1 = 0;
    uint16_t valueFormat2 = 0;
    uint16_t class1Count = 0;
    uint16_t class2Count = 0;
    // Row by row, class1Count x class2Count: both value records of each.
    std::vector<std::pair<GposRawValue, GposRawValue>> records;
};

// Throw ByteReadError where the subtable reaches outside the table.
// With `setsLeftOut`, a pair set outside the table is left out instead, and
// `*setsLeftOut` is set. Every record read and glyph covered is spent from
// `budget` (the caller's budget for the whole table, or, without one, a
// budget of the table's size for this subtable alone): pair sets, records
// without fields and Coverage ranges can be named many times over, and a
// subtable past the budget throws ReadBudgetExceeded before it is held.
GposRawPairFormat1 ReadRawPairFormat1(const ByteReader& table, size_t position, bool* setsLeftOut = nullptr,
                                      ReadBudget* budget = nullptr);
GposRawSinglePos ReadRawSinglePos(const ByteReader& table, size_t position, ReadBudget* budget = nullptr);
GposRawPairFormat2 ReadRawPairFormat2(const ByteReader& table, size_t position, ReadBudget* budget = nullptr);

// The encoded subtables: one when it fits its 16-bit offsets, else the
// pair sets (entries) spread over as many as they need, in glyph order.
// Nothing when a single pair set (entry) does not fit on its own.
std::optional<std::vector<QByteArray>> EncodePairFormat1(GposRawPairFormat1 subtable);
std::optional<std::vector<QByteArray>> EncodeSinglePos(GposRawSinglePos subtable);
// The class set's coverage and class definitions, with `records` for its
// class pairs. Nothing when it does not fit.
std::optional<QByteArray> EncodePairFormat2(const KerningClassPairValues& classes, const GposRawPairFormat2& records);
