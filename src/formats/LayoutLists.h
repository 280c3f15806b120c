#pragma once
// The three lists that GSUB and GPOS share (ScriptList, FeatureList,
// LookupList) as the document holds them, one set per table, with their
// readers and writers. Offsets are 16-bit and count from the start of the
// table that holds them, as in the file; tags are the four file bytes as one
// big-endian number, so comparing tags compares their bytes.

#include "formats/ByteReader.h"
#include "formats/ByteWriter.h"
#include "formats/ReadBudget.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

struct LMT_ScriptRecord {
    uint32_t tag = 0;
    uint16_t scriptOffset = 0;

    bool operator==(const LMT_ScriptRecord&) const = default;
};

struct LMT_LangSysRecord {
    uint32_t tag = 0;
    uint16_t langSysOffset = 0;

    bool operator==(const LMT_LangSysRecord&) const = default;
};

// The language-specific LangSys tables are held beside the lists
// (LayoutLists::languageLangSys).
struct LMT_Script {
    uint16_t defaultLangSysOffset = 0; // 0: the script has no default language system
    std::vector<LMT_LangSysRecord> langSysRecords;

    bool operator==(const LMT_Script&) const = default;
};

struct LMT_LangSys {
    uint16_t lookupOrder = 0;
    // None (0xFFFF) unless read: a LangSys that cannot be read names no
    // feature, its required one included.
    uint16_t requiredFeatureIndex = 0xFFFF;
    std::vector<uint16_t> featureIndices;

    bool operator==(const LMT_LangSys&) const = default;
};

struct LMT_FeatureRecord {
    uint32_t tag = 0;
    uint16_t featureOffset = 0;

    bool operator==(const LMT_FeatureRecord&) const = default;
};

struct LMT_Feature {
    uint16_t featureParams = 0;
    std::vector<uint16_t> lookupListIndices;

    bool operator==(const LMT_Feature&) const = default;
};

// A mark filtering set is not read.
struct LMT_Lookup {
    uint16_t lookupType = 0;
    uint16_t lookupFlag = 0;
    std::vector<uint16_t> subtableOffsets;

    bool operator==(const LMT_Lookup&) const = default;
};

struct LayoutLists {
    uint16_t scriptListOffset = 0;
    uint16_t featureListOffset = 0;
    uint16_t lookupListOffset = 0;
    std::vector<LMT_ScriptRecord> scriptRecords;
    std::vector<LMT_Script> scripts;
    // One per script: its default LangSys, empty when it has none.
    std::vector<LMT_LangSys> defaultLangSys;
    // One per script, and in it one per language record: that language
    // system's LangSys; one the table cannot hold is read as empty.
    std::vector<std::vector<LMT_LangSys>> languageLangSys;
    std::vector<LMT_FeatureRecord> featureRecords;
    std::vector<LMT_Feature> features;
    std::vector<uint16_t> lookupOffsets;
    std::vector<LMT_Lookup> lookups;

    bool operator==(const LayoutLists&) const = default;
};

struct GposLayout {
    uint16_t majorVersion = 0;
    uint16_t minorVersion = 0;
    LayoutLists lists;

    bool operator==(const GposLayout&) const = default;
};

struct GsubLayout {
    uint32_t version = 0;
    LayoutLists lists;

    bool operator==(const GsubLayout&) const = default;
};

// Readers over the whole layout table; position is the list's offset from the
// table start. One Script, LangSys, Feature or Lookup table that lies
// outside the table reads as empty, and only it: the records keep their
// places, so every index still names the same record. They throw
// ByteReadError when a list's own records lie outside the table, and
// ReadBudgetExceeded for records beyond the table's budget: lists keep one
// copy per record that names them, so shared Script, LangSys and Lookup
// tables are paid for, and held, at every record.
void ReadScriptList(const ByteReader& table, size_t position, LayoutLists& lists, ReadBudget& budget);
void ReadFeatureList(const ByteReader& table, size_t position, LayoutLists& lists, ReadBudget& budget);
void ReadLookupList(const ByteReader& table, size_t position, LayoutLists& lists, ReadBudget& budget);
// The three lists at the offsets that follow the table's version field.
void ReadLayoutLists(ByteReader& header, const ByteReader& table, LayoutLists& lists, ReadBudget& budget);
// The lists of a whole GPOS or GSUB table (a 4-byte version field), under
// the table's budget (GposReadBudget, GsubReadBudget), as the open reads them.
LayoutLists ReadTableLayoutLists(const ByteReader& table, ReadBudget budget);

// Writers that append a list at the writer's end, the table starting at
// tableStart; they set the list's offset and the offsets inside it to where
// they put things. Only the default language systems are written.
void WriteScriptList(ByteWriter& out, size_t tableStart, LayoutLists& lists);
void WriteFeatureList(ByteWriter& out, size_t tableStart, LayoutLists& lists);
void WriteLookupList(ByteWriter& out, size_t tableStart, LayoutLists& lists);
// The size of the LookupList that WriteLookupList writes.
size_t LookupListSize(const LayoutLists& lists);

// The script the features are read under: the first 'kana', else the first
// script; -1 when there is none.
int ChooseLayoutScript(const LayoutLists& lists);
// The first feature index of the language system that exists and carries
// the tag; -1 when there is none.
int FeatureOfLangSys(const LayoutLists& lists, const LMT_LangSys& langSys, uint32_t tag);
// The first feature index of the script's default language system that
// exists and carries the tag; -1 when there is none.
int FindLayoutFeature(const LayoutLists& lists, int script, uint32_t tag);
// The feature a kerning or proportional-metrics store is read from and
// written back to: the chosen script's (ChooseLayoutScript), else that of the
// first script whose default language system holds the tag, else that of the
// first language system of any script that holds it (the chosen script's
// languages first), so that a feature kept under one script or one language
// only is edited where it is; -1 when no language system holds it.
int FindStoreFeature(const LayoutLists& lists, uint32_t tag);
// Visits every subtable of every lookup of the feature, in order, with the
// lookup type and the subtable's position in the table; lookup indexes that
// name no lookup are skipped. A lookup the feature lists twice, and a
// subtable that lookups of the same type name twice, are visited once: their
// second reading would add nothing but copies. The visitor returns false to
// stop.
void ForEachFeatureSubtable(const LayoutLists& lists, int feature,
                            const std::function<bool(uint16_t lookupType, size_t position)>& visit);
// The same, with the index of the lookup each subtable is visited under.
void ForEachFeatureLookupSubtable(
    const LayoutLists& lists, int feature,
    const std::function<bool(uint16_t lookup, uint16_t lookupType, size_t position)>& visit);

// A reader over the whole table, placed at position.
inline ByteReader ReaderAt(const ByteReader& table, size_t position)
{
    ByteReader in = table;
    in.seek(position);
    return in;
}

// Calls visit(coverage index, glyph) for every glyph of the Coverage table at
// position whose coverage index is below indexLimit; other formats visit
// nothing. Every visit is spent from the budget: one range of six bytes can
// stand for 65,536 glyphs, and any number of subtables may share it.
template <typename Visit>
void VisitCoverage(const ByteReader& table, size_t position, uint64_t indexLimit, ReadBudget& budget, Visit visit)
{
    ByteReader in = ReaderAt(table, position);
    const uint16_t format = in.u16();
    if (format == 1) {
        const uint16_t count = in.u16();
        budget.spend(count);
        for (uint32_t i = 0; i < count; ++i) {
            const uint16_t glyph = in.u16();
            if (i < indexLimit)
                visit(i, glyph);
        }
    } else if (format == 2) {
        const uint16_t rangeCount = in.u16();
        for (uint16_t r = 0; r < rangeCount; ++r) {
            const uint32_t start = in.u16();
            const uint32_t end = in.u16();
            const uint32_t startIndex = in.u16();
            if (end >= start && startIndex < indexLimit)
                budget.spend(std::min<uint64_t>(end - start + 1, indexLimit - startIndex));
            for (uint32_t glyph = start; glyph <= end && startIndex + (glyph - start) < indexLimit; ++glyph)
                visit(startIndex + (glyph - start), static_cast<uint16_t>(glyph));
        }
    }
}

// Where the `count` sets of a subtable at `position` lie, their 16-bit
// offsets read from `in`; each set starts with the count of its records.
// Sets may all share one offset, so that a few bytes stand for billions of
// records: what they come to is told from their counts before any is read,
// and a subtable that would go past the budget throws ReadBudgetExceeded
// before it spends it, leaving the budget to the rest of the table. A set
// outside the table counts for nothing here.
std::vector<size_t> ReadCountedSetPositions(const ByteReader& table, size_t position, ByteReader& in, uint16_t count,
                                            const ReadBudget& budget);

// The glyphs of a Coverage table below numGlyphs, in coverage order: each
// one visited is spent, and each one kept is held.
std::vector<uint16_t> ReadCoverageGlyphs(const ByteReader& table, size_t position, uint32_t numGlyphs,
                                         ReadBudget& budget);

// Gives each record the glyph at its coverage index, then removes the records
// whose glyph the font does not have. Records that no glyph covers keep
// their glyph as it was.
template <typename Record, typename SetGlyph>
void AssignCoverageGlyphs(const ByteReader& table, size_t position, uint32_t numGlyphs, ReadBudget& budget,
                          std::vector<Record>& records, SetGlyph setGlyph)
{
    std::vector<bool> beyond(records.size(), false);
    VisitCoverage(table, position, records.size(), budget, [&](uint32_t index, uint16_t glyph) {
        setGlyph(records[index], glyph);
        beyond[index] = glyph >= numGlyphs;
    });
    size_t kept = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        if (beyond[i])
            continue;
        if (kept != i)
            records[kept] = std::move(records[i]);
        ++kept;
    }
    records.resize(kept);
}
