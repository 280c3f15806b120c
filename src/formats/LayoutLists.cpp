/*
 * Reads the script, feature and lookup lists of a layout table into parallel vectors, writes them
 * back, and searches them. Reading takes each list's records first, then the table each record
 * points at, so that entry i of one vector belongs to entry i of the other. Writing appends a list
 * at the writer's end and updates the held offsets to match. The searches go from script to
 * language system to feature index, and the subtable walk goes on from a feature through its
 * lookups to positions in the table. Reads are charged to a shared budget.
 */
#include "formats/LayoutLists.h"

#include "formats/BigEndianRecords.h"
#include "formats/ReadOrSkip.h"
#include "formats/SfntDirectory.h"

#include <set>
#include <stdexcept>
#include <utility>

namespace {

// A font has hundreds of features and lookups, each with its own list:
// every list is checked and decoded as one array.
std::vector<uint16_t> ReadWords(ByteReader& in, uint16_t count, ReadBudget& budget)
{
    // Both charges come before the words are fetched and stored, so a count past the budget stops
    // here.
    budget.spend(count);
    budget.hold(count);
    std::vector<uint16_t> words;
    AssignWords(words, in.bytes(2 * size_t{count}));
    return words;
}

// Script, LangSys and Feature records alike: a tag and a 16-bit offset.
template <typename Record>
struct DecodeTagRecord {
    // Six bytes a record: the tag in bytes 0 to 3, the offset in bytes 4 and 5.
    Record operator()(const uint8_t* at) const { return Record{BigEndianU32(at), BigEndianU16(at + 4)}; }
};

template <typename Record>
std::vector<Record> ReadTagRecords(ByteReader& in, uint16_t count, ReadBudget& budget)
{
    budget.spend(count);
    budget.hold(count);
    std::vector<Record> records;
    AssignRecords<6, DecodeTagRecord<Record>>(records, in.bytes(6 * size_t{count}));
    return records;
}

// Takes the reader by value, so the caller's own position does not move.
LMT_LangSys ReadLangSys(ByteReader in, ReadBudget& budget)
{
    LMT_LangSys langSys;
    langSys.lookupOrder = in.u16();
    langSys.requiredFeatureIndex = in.u16();
    langSys.featureIndices = ReadWords(in, in.u16(), budget);
    return langSys;
}

// A Script, LangSys, Feature or Lookup table that lies outside the table
// costs that one record only: it reads as empty, and the records around it
// stay readable. A list whose own records do not fit is damage of the whole
// table, and throws. The budget still holds for the whole table.
template <typename Read>
auto ReadOrEmpty(Read read) -> decltype(read())
{
    // Assigned only once the read has finished: a table cut off halfway gives the default value,
    // not the fields read so far.
    decltype(read()) value{};
    ReadOrSkip([&] { value = read(); });
    return value;
}

LMT_LangSys ReadLanguageLangSys(const ByteReader& table, size_t position, ReadBudget& budget)
{
    return ReadOrEmpty([&] { return ReadLangSys(ReaderAt(table, position), budget); });
}

// Narrows offsets and also counts: 65,535 passes, 65,536 throws instead of wrapping to 0 and
// pointing at the wrong place.
uint16_t Offset16(size_t value)
{
    if (value > 0xFFFF)
        throw std::length_error("layout list offset beyond 16 bits");
    return static_cast<uint16_t>(value);
}

void WriteWords(ByteWriter& out, const std::vector<uint16_t>& words)
{
    out.u16(Offset16(words.size()));
    for (uint16_t word : words)
        out.u16(word);
}

} // namespace

void ReadScriptList(const ByteReader& table, size_t position, LayoutLists& lists, ReadBudget& budget)
{
    ByteReader in = ReaderAt(table, position);
    lists.scriptRecords = ReadTagRecords<LMT_ScriptRecord>(in, in.u16(), budget);
    lists.scripts.clear();
    lists.scripts.reserve(lists.scriptRecords.size());
    for (const LMT_ScriptRecord& record : lists.scriptRecords) {
        lists.scripts.push_back(ReadOrEmpty([&] {
            // Script offsets count from the start of the ScriptList, not of the whole table.
            ByteReader script = ReaderAt(table, position + record.scriptOffset);
            LMT_Script held;
            held.defaultLangSysOffset = script.u16();
            held.langSysRecords = ReadTagRecords<LMT_LangSysRecord>(script, script.u16(), budget);
            return held;
        }));
    }
    lists.defaultLangSys.clear();
    lists.defaultLangSys.reserve(lists.scripts.size());
    lists.languageLangSys.clear();
    lists.languageLangSys.reserve(lists.scripts.size());
    // A second pass, over the scripts just read. A script that could not be read has offset 0 and
    // no language records here, so it still gets an empty entry in both vectors and the indexes
    // stay in step.
    for (size_t i = 0; i < lists.scripts.size(); ++i) {
        // LangSys offsets count from their Script table. With the list at 10, a script offset of
        // 20 and a LangSys offset of 4, the LangSys lies at 34.
        const size_t scriptAt = position + lists.scriptRecords[i].scriptOffset;
        const uint16_t offset = lists.scripts[i].defaultLangSysOffset;
        // Offset 0 must not be followed: it would read the Script table itself as a LangSys.
        if (offset == 0)
            lists.defaultLangSys.emplace_back();
        else
            lists.defaultLangSys.push_back(ReadLanguageLangSys(table, scriptAt + offset, budget));
        std::vector<LMT_LangSys>& languages = lists.languageLangSys.emplace_back();
        for (const LMT_LangSysRecord& record : lists.scripts[i].langSysRecords)
            languages.push_back(ReadLanguageLangSys(table, scriptAt + record.langSysOffset, budget));
    }
}

void ReadFeatureList(const ByteReader& table, size_t position, LayoutLists& lists, ReadBudget& budget)
{
    ByteReader in = ReaderAt(table, position);
    lists.featureRecords = ReadTagRecords<LMT_FeatureRecord>(in, in.u16(), budget);
    lists.features.clear();
    lists.features.reserve(lists.featureRecords.size());
    for (const LMT_FeatureRecord& record : lists.featureRecords) {
        lists.features.push_back(ReadOrEmpty([&] {
            ByteReader feature = ReaderAt(table, position + record.featureOffset);
            LMT_Feature held;
            held.featureParams = feature.u16();
            held.lookupListIndices = ReadWords(feature, feature.u16(), budget);
            return held;
        }));
    }
}

// Keeps the subtable offsets as stored, counted from their own lookup. Finding a subtable later
// therefore needs the list offset, the lookup offset and this one together.
void ReadLookupList(const ByteReader& table, size_t position, LayoutLists& lists, ReadBudget& budget)
{
    ByteReader in = ReaderAt(table, position);
    lists.lookupOffsets = ReadWords(in, in.u16(), budget);
    lists.lookups.clear();
    lists.lookups.reserve(lists.lookupOffsets.size());
    for (uint16_t offset : lists.lookupOffsets) {
        lists.lookups.push_back(ReadOrEmpty([&] {
            ByteReader lookup = ReaderAt(table, position + offset);
            LMT_Lookup held;
            held.lookupType = lookup.u16();
            held.lookupFlag = lookup.u16();
            held.subtableOffsets = ReadWords(lookup, lookup.u16(), budget);
            return held;
        }));
    }
}

// The three offsets are taken from the header in file order before any list is read; the lists are
// then reached through the table, so the header stays just behind the offsets.
void ReadLayoutLists(ByteReader& header, const ByteReader& table, LayoutLists& lists, ReadBudget& budget)
{
    lists.scriptListOffset = header.u16();
    lists.featureListOffset = header.u16();
    lists.lookupListOffset = header.u16();
    ReadScriptList(table, lists.scriptListOffset, lists, budget);
    ReadFeatureList(table, lists.featureListOffset, lists, budget);
    ReadLookupList(table, lists.lookupListOffset, lists, budget);
}

// Expects scripts and defaultLangSys to have an entry for each script record, as ReadScriptList
// leaves them. The held lists are changed to describe what is written, language records removed.
void WriteScriptList(ByteWriter& out, size_t tableStart, LayoutLists& lists)
{
    const size_t start = out.size();
    lists.scriptListOffset = Offset16(start - tableStart);
    out.u16(Offset16(lists.scriptRecords.size()));
    const size_t recordsAt = out.size();
    for (const LMT_ScriptRecord& record : lists.scriptRecords) {
        out.u32(record.tag);
        // A placeholder: the script's place is known only once the scripts before it are written.
        out.u16(0);
    }
    for (size_t i = 0; i < lists.scriptRecords.size(); ++i) {
        lists.scriptRecords[i].scriptOffset = Offset16(out.size() - start);
        // Fills in the placeholder. Record 2 starts 12 bytes after recordsAt and its offset 4
        // bytes further, at 16.
        out.u16At(recordsAt + 6 * i + 4, lists.scriptRecords[i].scriptOffset);
        LMT_Script& script = lists.scripts[i];
        // The default LangSys follows directly after the Script's two 16-bit fields, this offset
        // and the language count of 0, hence 4.
        script.defaultLangSysOffset = 4;
        script.langSysRecords.clear();
        if (i < lists.languageLangSys.size())
            lists.languageLangSys[i].clear();
        out.u16(script.defaultLangSysOffset);
        out.u16(0);
        const LMT_LangSys& langSys = lists.defaultLangSys[i];
        out.u16(langSys.lookupOrder);
        out.u16(langSys.requiredFeatureIndex);
        WriteWords(out, langSys.featureIndices);
    }
}

// Works like WriteScriptList: records with offsets of 0 first, then each Feature table, its offset
// patched into its record as it is reached. The features vector must have an entry for each
// record.
void WriteFeatureList(ByteWriter& out, size_t tableStart, LayoutLists& lists)
{
    const size_t start = out.size();
    lists.featureListOffset = Offset16(start - tableStart);
    out.u16(Offset16(lists.featureRecords.size()));
    const size_t recordsAt = out.size();
    for (const LMT_FeatureRecord& record : lists.featureRecords) {
        out.u32(record.tag);
        out.u16(0);
    }
    for (size_t i = 0; i < lists.featureRecords.size(); ++i) {
        lists.featureRecords[i].featureOffset = Offset16(out.size() - start);
        out.u16At(recordsAt + 6 * i + 4, lists.featureRecords[i].featureOffset);
        out.u16(lists.features[i].featureParams);
        WriteWords(out, lists.features[i].lookupListIndices);
    }
}

size_t LookupListSize(const LayoutLists& lists)
{
    // Two bytes for the count and two for each offset; each lookup then takes type, flag and
    // subtable count, plus two bytes per subtable. Two lookups with 1 and 3 subtables come to 6 +
    // 8 + 12 = 26.
    size_t size = 2 + 2 * lists.lookups.size();
    for (const LMT_Lookup& lookup : lists.lookups)
        size += 6 + 2 * lookup.subtableOffsets.size();
    return size;
}

void WriteLookupList(ByteWriter& out, size_t tableStart, LayoutLists& lists)
{
    const size_t start = out.size();
    lists.lookupListOffset = Offset16(start - tableStart);
    lists.lookupOffsets.clear();
    // Lookup sizes are known beforehand, so the offsets are computed instead of patched. Lookups
    // with 1 and 3 subtables get offsets 6 and 14. This sum must stay in step with LookupListSize
    // and with the fields written below.
    size_t offset = 2 + 2 * lists.lookups.size();
    for (const LMT_Lookup& lookup : lists.lookups) {
        lists.lookupOffsets.push_back(Offset16(offset));
        offset += 6 + 2 * lookup.subtableOffsets.size();
    }
    WriteWords(out, lists.lookupOffsets);
    for (const LMT_Lookup& lookup : lists.lookups) {
        out.u16(lookup.lookupType);
        out.u16(lookup.lookupFlag);
        // Written as held: the caller must already have set these offsets to count from the start
        // of their lookup.
        WriteWords(out, lookup.subtableOffsets);
    }
}

std::vector<size_t> ReadCountedSetPositions(const ByteReader& table, size_t position, ByteReader& in, uint16_t count,
                                            const ReadBudget& budget)
{
    std::vector<size_t> positions(count);
    uint64_t records = 0;
    for (size_t& setAt : positions) {
        setAt = position + in.u16();
        // A set whose count cannot be read adds nothing, but its position is kept, so positions[i]
        // still belongs to offset i.
        ReadOrSkip([&] { records += table.u16At(setAt); });
    }
    // Checks the total without spending it; the spending is left to whoever reads the records.
    budget.require(records);
    return positions;
}

std::vector<uint16_t> ReadCoverageGlyphs(const ByteReader& table, size_t position, uint32_t numGlyphs,
                                         ReadBudget& budget)
{
    std::vector<uint16_t> glyphs;
    // No index limit: the whole coverage is visited. Dropped glyphs close the gap, so a place in
    // the result need not be the coverage index: with numGlyphs 100, coverage 5, 900, 7 gives 5,
    // 7, and glyph 7 moves from index 2 to 1.
    VisitCoverage(table, position, UINT64_MAX, budget, [&](uint32_t, uint16_t glyph) {
        if (glyph < numGlyphs)
            glyphs.push_back(glyph);
    });
    budget.hold(glyphs.size());
    return glyphs;
}

int ChooseLayoutScript(const LayoutLists& lists)
{
    // Without a default language system entry for each script, the index returned could not be
    // used to look one up.
    if (lists.scriptRecords.empty() || lists.defaultLangSys.size() != lists.scriptRecords.size())
        return -1;
    for (size_t i = 0; i < lists.scriptRecords.size(); ++i) {
        if (lists.scriptRecords[i].tag == MakeSfntTag("kana"))
            return static_cast<int>(i);
    }
    return 0;
}

int FeatureOfLangSys(const LayoutLists& lists, const LMT_LangSys& langSys, uint32_t tag)
{
    // The language system's own order decides which of several features with the same tag wins,
    // not the order of the feature list.
    for (uint16_t index : langSys.featureIndices) {
        if (index < lists.featureRecords.size() && index < lists.features.size()
            && lists.featureRecords[index].tag == tag)
            return index;
    }
    return -1;
}

int FindLayoutFeature(const LayoutLists& lists, int script, uint32_t tag)
{
    // Accepts the -1 of ChooseLayoutScript, so the two calls can be chained unchecked.
    if (script < 0 || static_cast<size_t>(script) >= lists.defaultLangSys.size())
        return -1;
    return FeatureOfLangSys(lists, lists.defaultLangSys[static_cast<size_t>(script)], tag);
}

int FindStoreFeature(const LayoutLists& lists, uint32_t tag)
{
    const int chosen = FindLayoutFeature(lists, ChooseLayoutScript(lists), tag);
    if (chosen >= 0)
        return chosen;
    // Tries the chosen script once more, which does no harm: it has already failed.
    for (size_t script = 0; script < lists.defaultLangSys.size(); ++script) {
        const int feature = FindLayoutFeature(lists, static_cast<int>(script), tag);
        if (feature >= 0)
            return feature;
    }
    // The chosen script goes first, the others keep their order: with three scripts and the second
    // chosen, the order is 1, 0, 2.
    const int first = ChooseLayoutScript(lists);
    std::vector<size_t> order;
    if (first >= 0)
        order.push_back(size_t(first));
    for (size_t script = 0; script < lists.languageLangSys.size(); ++script) {
        if (int(script) != first)
            order.push_back(script);
    }
    for (size_t script : order) {
        // The chosen script comes from the script records, so it may lie beyond the languages
        // held.
        if (script >= lists.languageLangSys.size())
            continue;
        for (const LMT_LangSys& language : lists.languageLangSys[script]) {
            const int feature = FeatureOfLangSys(lists, language, tag);
            if (feature >= 0)
                return feature;
        }
    }
    // Last, a feature a language system applies only as its required one.
    const auto required = [&](const LMT_LangSys& langSys) {
        // The value 0xFFFF for none needs no test of its own: a list read from a table has at most
        // 65,535 features, so the range check turns it away.
        const uint16_t index = langSys.requiredFeatureIndex;
        return index < lists.featureRecords.size() && index < lists.features.size()
               && lists.featureRecords[index].tag == tag;
    };
    // Here a script's default language system comes before its languages, and both before the next
    // script. An offset of 0 marks a default entry that is only a filler.
    for (size_t script : order) {
        if (script < lists.scripts.size() && lists.scripts[script].defaultLangSysOffset != 0
            && script < lists.defaultLangSys.size() && required(lists.defaultLangSys[script]))
            return lists.defaultLangSys[script].requiredFeatureIndex;
        if (script >= lists.languageLangSys.size())
            continue;
        for (const LMT_LangSys& language : lists.languageLangSys[script]) {
            if (required(language))
                return language.requiredFeatureIndex;
        }
    }
    return -1;
}

// Passes the walk on to ForEachFeatureLookupSubtable and drops the lookup index; the visitor's
// result goes through, so stopping works the same.
void ForEachFeatureSubtable(const LayoutLists& lists, int feature,
                            const std::function<bool(uint16_t lookupType, size_t position)>& visit)
{
    ForEachFeatureLookupSubtable(lists, feature,
                                 [&](uint16_t, uint16_t lookupType, size_t position) { return visit(lookupType, position); });
}

void ForEachFeatureLookupSubtable(
    const LayoutLists& lists, int feature,
    const std::function<bool(uint16_t lookup, uint16_t lookupType, size_t position)>& visit)
{
    if (feature < 0 || static_cast<size_t>(feature) >= lists.features.size())
        return;
    std::vector<bool> lookupSeen(lists.lookups.size(), false);
    // The type is part of the key because the same bytes mean something else under another lookup
    // type. Positions are counted from the table start, so two lookups reaching one subtable by
    // different offsets are recognised.
    std::set<std::pair<uint16_t, size_t>> subtablesSeen;
    for (uint16_t index : lists.features[static_cast<size_t>(feature)].lookupListIndices) {
        if (index >= lists.lookups.size() || index >= lists.lookupOffsets.size() || lookupSeen[index])
            continue;
        lookupSeen[index] = true;
        const LMT_Lookup& lookup = lists.lookups[index];
        // List at 100, lookup offset 20 and subtable offset 8 give a subtable position of 128.
        const size_t lookupAt = size_t(lists.lookupListOffset) + lists.lookupOffsets[index];
        for (uint16_t subtable : lookup.subtableOffsets) {
            if (!subtablesSeen.insert({lookup.lookupType, lookupAt + subtable}).second)
                continue;
            // Ends the whole walk, not just this lookup.
            if (!visit(index, lookup.lookupType, lookupAt + subtable))
                return;
        }
    }
}

LayoutLists ReadTableLayoutLists(const ByteReader& table, ReadBudget budget)
{
    ByteReader header = table;
    // Steps over the version to the three list offsets, so the reader passed in must stand at the
    // start of the table.
    header.skip(4);
    LayoutLists lists;
    ReadLayoutLists(header, table, lists, budget);
    return lists;
}
