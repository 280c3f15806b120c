#include "formats/GposKeep.h"

#include "formats/ByteReader.h"
#include "formats/ByteWriter.h"
#include "formats/GposReadBudget.h"
#include "formats/GposReach.h"
#include "formats/GposSubtableCodec.h"
#include "formats/GposSubtableChecks.h"
#include "formats/LayoutContextLookups.h"
#include "formats/Offset16Writer.h"
#include "formats/LayoutLists.h"
#include "formats/SfntDirectory.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <iterator>
#include <map>
#include <set>
#include <span>
#include <tuple>

// What SourceInUse found the lookups still use of a source: the walk and
// its spans joined as the copy takes them. A plan that keeps every lookup
// of the source as read (a new pair in a lookup of its own) finds the walk
// the last such plan made.
struct GposKeepCheck::MergeMemo {
    struct Use {
        GposReach reach;
        std::vector<GposByteSpan> used;
    };
    // What the walk started from: the lookups kept as read, then the span
    // of the font's own lookup tables.
    std::vector<size_t> roots;
    std::shared_ptr<const Use> use;
};

using SourceUse = GposKeepCheck::MergeMemo::Use;

namespace {

constexpr uint16_t kExtensionPos = 9;
constexpr uint16_t kUseMarkFilteringSet = 0x0010;
constexpr uint16_t kNoRequiredFeature = 0xFFFF;
constexpr size_t kHeaderSize = 10;
constexpr size_t kSizeParamsLength = 10; // the only FeatureParams GPOS has ('size')

struct LangSys {
    uint32_t tag = 0;
    uint16_t lookupOrder = 0;
    uint16_t requiredFeature = kNoRequiredFeature;
    std::vector<uint16_t> features;
};

struct Script {
    uint32_t tag = 0;
    bool hasDefault = false;
    LangSys defaultLangSys;
    std::vector<LangSys> languages;
    // Its default language system could not be read.
    bool defaultLost = false;
};

struct Feature {
    uint32_t tag = 0;
    QByteArray params;
    std::vector<uint16_t> lookups;
    bool lost = false; // unreadable in the source: it goes once nothing needs its index
};

// A real subtable (behind its Extension, where there is one) in one of the
// two tables the merged one carries.
struct SubtableRef {
    uint16_t type = 0;
    size_t position = 0;
    int blob = 0;
};

struct Lookup {
    uint16_t type = 0; // the real type of its first subtable
    uint16_t flag = 0;
    uint16_t markFilteringSet = 0;
    std::vector<SubtableRef> subtables;
    bool lost = false; // unreadable in the source: no feature names it any more
    // Where the font's own lookup table lies, while the lookup is as read
    // (every subtable kept, none swapped or added): it is written as those
    // bytes. SIZE_MAX for any other.
    size_t sourceAt = SIZE_MAX;
    // Where the font's own lookup table lies when every subtable of it could
    // be read (SIZE_MAX otherwise), its type as read and where each of its
    // subtable offsets led (to an Extension subtable, for type 9): an edited
    // lookup can be written over those bytes, keeping its place and type.
    size_t tableAt = SIZE_MAX;
    uint16_t readType = 0;
    std::vector<size_t> offsetTargets;
    // The source subtables the edit took out of it that nothing else names:
    // their first eight bytes are free for an Extension subtable.
    std::vector<size_t> freedHeads;
};

Lookup EmptyLookup(uint16_t type)
{
    Lookup lookup;
    lookup.type = type;
    return lookup;
}

struct Gpos {
    std::vector<Script> scripts;
    std::vector<Feature> features;
    std::vector<Lookup> lookups;
    // With its list unreadable, every index that named a feature (a lookup)
    // names nothing.
    bool featureListLost = false;
    bool lookupListLost = false;
};

// The lists' records read spend `budget`, as the open spends it: records
// many lists name (one Script for thousands of script records, one LangSys
// for thousands of languages) count each time they are named.
LangSys ReadLangSys(ByteReader in, uint32_t tag, ReadBudget& budget)
{
    LangSys langSys;
    langSys.tag = tag;
    langSys.lookupOrder = in.u16();
    langSys.requiredFeature = in.u16();
    const uint16_t count = in.u16();
    budget.spend(count);
    for (uint16_t i = 0; i < count; ++i)
        langSys.features.push_back(in.u16());
    return langSys;
}

// Runs `read`; a record it cannot read whole is noted in `lost` as `part`
// instead of ending the whole merge. False when it was lost. A check past
// the table's budget says nothing of the record: it ends the reading.
template <typename Read>
bool ReadKeeping(std::vector<GposUnreadablePart>& lost, const GposUnreadablePart& part, Read read)
{
    try {
        read();
        return true;
    } catch (const ReadBudgetExceeded&) {
        throw;
    } catch (const ByteReadError&) {
        lost.push_back(part);
        return false;
    }
}

using Part = GposUnreadablePart;

// A list's tag records: each tag with where its table lies in the table.
std::vector<std::pair<uint32_t, size_t>> ReadTaggedOffsets(const ByteReader& table, size_t at, ReadBudget& budget)
{
    std::vector<std::pair<uint32_t, size_t>> records;
    ByteReader in = table.from(at);
    const uint16_t count = in.u16();
    budget.spend(count);
    for (uint16_t i = 0; i < count; ++i) {
        const uint32_t tag = in.u32();
        records.emplace_back(tag, at + in.u16());
    }
    return records;
}

std::vector<Script> ReadScripts(const ByteReader& table, size_t at, std::vector<Part>& lost, ReadBudget& budget)
{
    std::vector<std::pair<uint32_t, size_t>> records;
    ReadKeeping(lost, {Part::Kind::ScriptList}, [&] { records = ReadTaggedOffsets(table, at, budget); });
    std::vector<Script> scripts;
    for (const auto& record : records) {
        const uint32_t tag = record.first;
        const size_t scriptAt = record.second;
        Script script;
        script.tag = tag;
        uint16_t defaultOffset = 0;
        std::vector<std::pair<uint32_t, uint16_t>> languages;
        if (!ReadKeeping(lost, {Part::Kind::Script, tag}, [&] {
                ByteReader head = table.from(scriptAt);
                defaultOffset = head.u16();
                const uint16_t count = head.u16();
                budget.spend(count);
                for (uint16_t i = 0; i < count; ++i) {
                    const uint32_t language = head.u32();
                    languages.emplace_back(language, head.u16());
                }
            }))
            continue;
        if (defaultOffset != 0) {
            script.hasDefault = ReadKeeping(lost, {Part::Kind::LanguageSystem, tag, 0}, [&] {
                script.defaultLangSys = ReadLangSys(table.from(scriptAt + defaultOffset), 0, budget);
            });
            script.defaultLost = !script.hasDefault;
        }
        for (const auto& [language, offset] : languages) {
            const uint32_t languageTag = language;
            const size_t langSysAt = scriptAt + offset;
            ReadKeeping(lost, {Part::Kind::LanguageSystem, tag, languageTag}, [&] {
                script.languages.push_back(ReadLangSys(table.from(langSysAt), languageTag, budget));
            });
        }
        scripts.push_back(std::move(script));
    }
    return scripts;
}

Feature ReadFeature(const ByteReader& table, uint32_t tag, size_t featureAt, ReadBudget& budget)
{
    Feature feature;
    feature.tag = tag;
    ByteReader body = table.from(featureAt);
    const uint16_t params = body.u16();
    if (params != 0 && tag == MakeSfntTag("size")) {
        const auto bytes = table.sub(featureAt + params, kSizeParamsLength).data();
        feature.params = QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    }
    const uint16_t count = body.u16();
    budget.spend(count);
    for (uint16_t i = 0; i < count; ++i)
        feature.lookups.push_back(body.u16());
    return feature;
}

// A feature that cannot be read keeps its place, marked lost, so that the
// indexes of the others stay those of the source until it is removed.
std::vector<Feature> ReadFeatures(const ByteReader& table, size_t at, std::vector<Part>& lost, bool& listLost,
                                  ReadBudget& budget)
{
    std::vector<std::pair<uint32_t, size_t>> records;
    listLost =
        !ReadKeeping(lost, {Part::Kind::FeatureList}, [&] { records = ReadTaggedOffsets(table, at, budget); });
    std::vector<Feature> features;
    for (size_t i = 0; i < records.size(); ++i) {
        const uint32_t tag = records[i].first;
        const size_t featureAt = records[i].second;
        Feature feature{tag, {}, {}};
        feature.lost = !ReadKeeping(lost, {Part::Kind::Feature, 0, 0, tag, uint16_t(i)},
                                    [&] { feature = ReadFeature(table, tag, featureAt, budget); });
        features.push_back(std::move(feature));
    }
    return features;
}

constexpr uint16_t kSinglePosType = 1;
constexpr uint16_t kPairPosType = 2;

bool LiesInside(const ByteReader& table, uint64_t at, uint64_t length)
{
    return at <= table.size() && length <= table.size() - at;
}

// The editor's own tables are whole, and a subtable the save writes anew is
// not copied; only the font's others are checked.
bool CopiesWhole(const SubtableRef& ref, const std::set<size_t>& rewritten, GposSubtableChecks& checks)
{
    return ref.blob != 0 || rewritten.contains(ref.position) || checks.Readable(ref.type, ref.position);
}

enum class SubtableFound { Whole, LeftOut, Lost };

// Moves `ref` from the lookup's subtable offset to the real subtable behind
// it, noting its type in `type` as soon as it is known. Lost where it lies
// outside the table (or its Extension's target does) or the checks find it
// damaged; left out for an Extension of another format or behind another
// Extension, which no reader follows. Bounds are tested, not thrown: a
// damaged table may name thousands of such subtables, and every save
// question reads them all.
SubtableFound FindSubtable(const ByteReader& table, SubtableRef& ref, uint16_t& type,
                           const std::set<size_t>& rewritten, GposSubtableChecks& checks)
{
    constexpr size_t kExtensionSize = 8;
    if (!LiesInside(table, ref.position, 2))
        return SubtableFound::Lost;
    if (ref.type == kExtensionPos) {
        if (!LiesInside(table, ref.position, kExtensionSize))
            return SubtableFound::Lost;
        ByteReader extension = table.from(ref.position);
        const uint16_t format = extension.u16();
        ref.type = extension.u16();
        ref.position += extension.u32();
        if (format != 1 || ref.type == kExtensionPos)
            return SubtableFound::LeftOut;
        type = ref.type;
        if (!LiesInside(table, ref.position, 2))
            return SubtableFound::Lost;
    }
    return CopiesWhole(ref, rewritten, checks) ? SubtableFound::Whole : SubtableFound::Lost;
}

// A subtable that lies outside the table (or whose Extension's target does)
// is noted in `lost` and left out; the lookup keeps the others.
Lookup ReadLookup(const ByteReader& table, size_t lookupAt, int blob, uint16_t index, std::vector<Part>& lost,
                  const std::set<size_t>& rewritten, GposSubtableChecks& checks, ReadBudget& budget)
{
    Lookup lookup;
    ByteReader body = table.from(lookupAt);
    const uint16_t type = body.u16();
    lookup.flag = body.u16();
    std::vector<uint16_t> offsets(body.u16());
    budget.spend(offsets.size());
    for (uint16_t& offset : offsets)
        offset = body.u16();
    if (lookup.flag & kUseMarkFilteringSet)
        lookup.markFilteringSet = body.u16();
    std::optional<uint16_t> realType;
    for (size_t s = 0; s < offsets.size(); ++s) {
        uint16_t subtableType = type;
        SubtableRef ref{type, lookupAt + offsets[s], blob};
        const SubtableFound found = FindSubtable(table, ref, subtableType, rewritten, checks);
        if (found == SubtableFound::Whole)
            lookup.subtables.push_back(ref);
        else if (found == SubtableFound::Lost)
            lost.push_back({Part::Kind::Subtable, 0, 0, 0, index, uint16_t(s)});
        if (!realType && subtableType != kExtensionPos)
            realType = subtableType;
    }
    lookup.type = lookup.subtables.empty() ? realType.value_or(type) : lookup.subtables.front().type;
    if (blob == 0 && lookup.subtables.size() == offsets.size()) {
        lookup.sourceAt = lookupAt;
        lookup.tableAt = lookupAt;
        lookup.readType = type;
        for (uint16_t offset : offsets)
            lookup.offsetTargets.push_back(lookupAt + offset);
    }
    return lookup;
}

std::vector<Lookup> ReadLookups(const ByteReader& table, size_t at, int blob, std::vector<Part>& lost, bool& listLost,
                                const std::set<size_t>& rewritten, GposSubtableChecks& checks, ReadBudget& budget)
{
    std::vector<size_t> offsets;
    listLost = !ReadKeeping(lost, {Part::Kind::LookupList}, [&] {
        ByteReader in = table.from(at);
        const uint16_t count = in.u16();
        budget.spend(count);
        for (uint16_t i = 0; i < count; ++i)
            offsets.push_back(at + in.u16());
    });
    std::vector<Lookup> lookups;
    for (size_t i = 0; i < offsets.size(); ++i) {
        Lookup lookup;
        std::vector<Part> subtablesLost;
        lookup.lost = !ReadKeeping(lost, {Part::Kind::Lookup, 0, 0, 0, uint16_t(i)},
                                   [&] {
            lookup = ReadLookup(table, offsets[i], blob, uint16_t(i), subtablesLost, rewritten, checks, budget);
        });
        if (!lookup.lost)
            lost.insert(lost.end(), subtablesLost.begin(), subtablesLost.end());
        lookups.push_back(std::move(lookup));
    }
    return lookups;
}

// Lookup indexes of the features that the LookupList does not hold.
void NoteMissingLookups(const Gpos& gpos, std::vector<Part>& lost)
{
    for (size_t f = 0; f < gpos.features.size(); ++f) {
        for (uint16_t index : gpos.features[f].lookups) {
            if (index >= gpos.lookups.size())
                lost.push_back({Part::Kind::MissingLookup, 0, 0, gpos.features[f].tag, uint16_t(f), index});
        }
    }
}

// Feature indexes of the language systems that the FeatureList does not hold.
void NoteMissingFeatures(const Gpos& gpos, std::vector<Part>& lost)
{
    for (const Script& script : gpos.scripts) {
        const auto note = [&](const LangSys& langSys) {
            std::vector<uint16_t> named = langSys.features;
            if (langSys.requiredFeature != kNoRequiredFeature)
                named.insert(named.begin(), langSys.requiredFeature);
            for (uint16_t index : named) {
                if (index >= gpos.features.size())
                    lost.push_back({Part::Kind::MissingFeature, script.tag, langSys.tag, 0, 0, index});
            }
        };
        if (script.hasDefault)
            note(script.defaultLangSys);
        for (const LangSys& language : script.languages)
            note(language);
    }
}

// Reads what it can of a GPOS table; what it cannot is noted in `lost`. A
// table too short for its header reads as nothing and is noted as such.
// The subtables at `rewritten` are taken as they lie: the save replaces them.
// The others are checked by `checks`, made over this table or over one of
// the same structure (the source a plan patched values in). The lists'
// records spend `budget`. Throws ReadBudgetExceeded where the lists or the
// checks go past the table's budget.
Gpos ReadGpos(const QByteArray& bytes, int blob, std::vector<Part>& lost, const std::set<size_t>& rewritten,
              GposSubtableChecks& checks, ReadBudget budget)
{
    const ByteReader table(bytes);
    Gpos gpos;
    size_t scripts = 0, features = 0, lookups = 0;
    if (!ReadKeeping(lost, {Part::Kind::Header}, [&] {
            ByteReader header = table;
            header.skip(4);
            scripts = header.u16();
            features = header.u16();
            lookups = header.u16();
        }))
        return gpos;
    gpos.scripts = ReadScripts(table, scripts, lost, budget);
    gpos.features = ReadFeatures(table, features, lost, gpos.featureListLost, budget);
    gpos.lookups = ReadLookups(table, lookups, blob, lost, gpos.lookupListLost, rewritten, checks, budget);
    if (!gpos.lookupListLost)
        NoteMissingLookups(gpos, lost);
    if (!gpos.featureListLost)
        NoteMissingFeatures(gpos, lost);
    return gpos;
}

void ForEachLangSys(std::vector<Script>& scripts, const auto& visit)
{
    for (Script& script : scripts) {
        if (script.hasDefault)
            visit(script.defaultLangSys);
        for (LangSys& language : script.languages)
            visit(language);
    }
}

// Indexes that name an unreadable lookup or none at all (every index, when
// the list itself was unreadable) name nothing any more, so that no lookup
// the merge puts in such a place is named by mistake; the same for features
// in the language systems.
void ForgetLostLookupIndexes(Gpos& gpos)
{
    const auto unreadable = [&](uint16_t index) {
        return gpos.lookupListLost || index >= gpos.lookups.size() || gpos.lookups[index].lost;
    };
    for (Feature& feature : gpos.features)
        std::erase_if(feature.lookups, unreadable);
    // A feature index that names no feature would name the first feature a
    // merge adds: it names nothing.
    const size_t featureCount = gpos.featureListLost ? 0 : gpos.features.size();
    ForEachLangSys(gpos.scripts, [&](LangSys& langSys) {
        std::erase_if(langSys.features, [&](uint16_t index) { return index >= featureCount; });
        if (langSys.requiredFeature >= featureCount)
            langSys.requiredFeature = kNoRequiredFeature;
    });
}

// A script whose default language system could not be read goes where that
// would leave it holding nothing, or where it is DFLT, which must have one:
// written as it is left, no reader would take the table.
void RemoveScriptsLeftEmpty(Gpos& gpos)
{
    std::erase_if(gpos.scripts, [](const Script& script) {
        return script.defaultLost && (script.languages.empty() || script.tag == MakeSfntTag("DFLT"));
    });
}

// The unreadable features go, and every index after one moves up.
void RemoveLostFeatures(Gpos& gpos)
{
    std::vector<uint16_t> newIndex(gpos.features.size());
    std::vector<Feature> kept;
    for (size_t i = 0; i < gpos.features.size(); ++i) {
        newIndex[i] = uint16_t(kept.size());
        if (!gpos.features[i].lost)
            kept.push_back(std::move(gpos.features[i]));
    }
    const auto isLost = [&](uint16_t index) { return index < newIndex.size() && gpos.features[index].lost; };
    ForEachLangSys(gpos.scripts, [&](LangSys& langSys) {
        std::erase_if(langSys.features, isLost);
        for (uint16_t& index : langSys.features)
            index = index < newIndex.size() ? newIndex[index] : index;
        if (isLost(langSys.requiredFeature))
            langSys.requiredFeature = kNoRequiredFeature;
        else if (langSys.requiredFeature < newIndex.size())
            langSys.requiredFeature = newIndex[langSys.requiredFeature];
    });
    gpos.features = std::move(kept);
}

// A tag the source lacks: a new feature in every language system.
void AddFeatureEverywhere(Gpos& merged, uint32_t tag, uint16_t lookup)
{
    const uint16_t index = uint16_t(merged.features.size());
    merged.features.push_back(Feature{tag, {}, {lookup}});
    ForEachLangSys(merged.scripts, [&](LangSys& langSys) { langSys.features.push_back(index); });
}

constexpr uint16_t kContextPos = 7;
constexpr uint16_t kChainedContextPos = 8;

// The unreadable lookups go, as do the lookups every owner took an edited
// copy of (`copied`) that no feature names any more, and the lookups after
// them move up. Contextual lookups name lookups by index inside subtables
// that are copied as they are, so with one of those among the kept lookups
// the numbering must stay and the old lookups stay with it.
void DropReleasedLookups(Gpos& merged, const std::vector<uint16_t>& copied)
{
    std::vector<bool> drop(merged.lookups.size(), false);
    for (size_t i = 0; i < merged.lookups.size(); ++i)
        drop[i] = merged.lookups[i].lost;
    for (uint16_t index : copied)
        drop[index] = true;
    for (const Feature& feature : merged.features)
        for (uint16_t index : feature.lookups)
            if (index < drop.size())
                drop[index] = false;
    for (size_t i = 0; i < merged.lookups.size(); ++i) {
        const uint16_t type = merged.lookups[i].type;
        if (!drop[i] && (type == kContextPos || type == kChainedContextPos))
            return;
    }
    std::vector<uint16_t> newIndex(merged.lookups.size());
    std::vector<Lookup> kept;
    for (size_t i = 0; i < merged.lookups.size(); ++i) {
        newIndex[i] = uint16_t(kept.size());
        if (!drop[i])
            kept.push_back(std::move(merged.lookups[i]));
    }
    merged.lookups = std::move(kept);
    for (Feature& feature : merged.features)
        for (uint16_t& index : feature.lookups)
            index = index < newIndex.size() ? newIndex[index] : index;
}

// Features in tag order, as the FeatureList should have them; every index
// that names one follows it.
void SortFeatures(Gpos& gpos)
{
    std::vector<uint16_t> order(gpos.features.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = uint16_t(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](uint16_t a, uint16_t b) { return gpos.features[a].tag < gpos.features[b].tag; });
    std::vector<uint16_t> newIndex(order.size());
    std::vector<Feature> sorted;
    for (size_t i = 0; i < order.size(); ++i) {
        newIndex[order[i]] = uint16_t(i);
        sorted.push_back(std::move(gpos.features[order[i]]));
    }
    gpos.features = std::move(sorted);
    ForEachLangSys(gpos.scripts, [&](LangSys& langSys) {
        for (uint16_t& index : langSys.features)
            index = index < newIndex.size() ? newIndex[index] : index;
        if (langSys.requiredFeature < newIndex.size())
            langSys.requiredFeature = newIndex[langSys.requiredFeature];
    });
}

using Writer = Offset16Writer;

// The count and the tag records, their offsets zero until patched; returns
// where the records start.
template <typename Tagged>
size_t WriteTagRecords(Writer& w, const std::vector<Tagged>& items)
{
    w.offset16(items.size());
    const size_t records = w.out.size();
    for (const Tagged& item : items) {
        w.out.u32(item.tag);
        w.out.u16(0);
    }
    return records;
}

QByteArray LangSysBytes(const LangSys& langSys, bool& fits)
{
    Writer w;
    w.out.u16(langSys.lookupOrder);
    w.out.u16(langSys.requiredFeature);
    w.offset16(langSys.features.size());
    for (uint16_t index : langSys.features)
        w.out.u16(index);
    fits = fits && w.fits;
    return w.out.take();
}

// Appends `bytes` to the writer unless an equal table was written already;
// returns where the one written lies. Tables a font shares stay shared, and
// equal ones written apart become one.
size_t WriteShared(Writer& w, std::map<QByteArray, size_t>& written, const QByteArray& bytes)
{
    const auto [at, added] = written.emplace(bytes, w.out.size());
    if (added)
        w.out.bytes(bytes);
    return at->second;
}

// A Script table with its language systems, offsets from its start.
QByteArray ScriptBytes(const Script& script, bool& fits)
{
    Writer w;
    w.out.u16(0);
    const size_t languageRecords = WriteTagRecords(w, script.languages);
    std::map<QByteArray, size_t> written;
    if (script.hasDefault)
        w.patch16(0, WriteShared(w, written, LangSysBytes(script.defaultLangSys, fits)));
    for (size_t l = 0; l < script.languages.size(); ++l)
        w.patch16(languageRecords + 6 * l + 4, WriteShared(w, written, LangSysBytes(script.languages[l], fits)));
    fits = fits && w.fits;
    return w.out.take();
}

void WriteScripts(Writer& w, const std::vector<Script>& scripts)
{
    const size_t start = w.out.size();
    const size_t records = WriteTagRecords(w, scripts);
    std::map<QByteArray, size_t> written;
    for (size_t i = 0; i < scripts.size(); ++i) {
        bool fits = true;
        const QByteArray bytes = ScriptBytes(scripts[i], fits);
        w.fits = w.fits && fits;
        w.patch16(records + 6 * i + 4, WriteShared(w, written, bytes) - start);
    }
}

void WriteFeatures(Writer& w, const std::vector<Feature>& features)
{
    const size_t start = w.out.size();
    const size_t records = WriteTagRecords(w, features);
    std::map<QByteArray, size_t> written;
    for (size_t i = 0; i < features.size(); ++i) {
        const Feature& feature = features[i];
        Writer table;
        table.out.u16(feature.params.isEmpty() ? 0 : uint32_t(4 + 2 * feature.lookups.size()));
        table.offset16(feature.lookups.size());
        for (uint16_t index : feature.lookups)
            table.out.u16(index);
        table.out.bytes(feature.params);
        w.fits = w.fits && table.fits;
        w.patch16(records + 6 * i + 4, WriteShared(w, written, table.out.take()) - start);
    }
}

// How a lookup is written: as its own bytes (as read); over its own bytes,
// edited, keeping its place and type (in place); or as a new lookup table
// among the lists, of its subtables' type with 16-bit offsets (direct) or
// of type 9 with an Extension subtable per subtable (extension).
enum class LookupForm : uint8_t { AsRead, InPlace, Direct, Extension };

// Whether every subtable of the lookup is of one type, so that a lookup of
// that type can hold them.
bool OfOneType(const Lookup& lookup)
{
    return std::all_of(lookup.subtables.begin(), lookup.subtables.end(),
                       [&](const SubtableRef& subtable) { return subtable.type == lookup.type; });
}

// The form a lookup takes when its own place cannot hold it: the type it
// was read with where that was type 9, else its subtables' own.
LookupForm WrittenForm(const Lookup& lookup)
{
    return lookup.readType == kExtensionPos || !OfOneType(lookup) ? LookupForm::Extension : LookupForm::Direct;
}

// The best form of each lookup: as read; else in place, where its table is
// its own (a font may name one lookup table from several indexes), it has
// no more subtables than that table had and, for an Extension lookup, its
// Extension subtables are its own; else a new table.
std::vector<LookupForm> FirstForms(const Gpos& gpos)
{
    std::map<size_t, int> extensionUse;
    std::map<size_t, int> tableUse;
    for (const Lookup& lookup : gpos.lookups) {
        if (lookup.tableAt != SIZE_MAX)
            ++tableUse[lookup.tableAt];
        if (lookup.readType == kExtensionPos)
            for (size_t slot : lookup.offsetTargets)
                ++extensionUse[slot];
    }
    std::vector<LookupForm> forms;
    for (const Lookup& lookup : gpos.lookups) {
        if (lookup.lost) {
            forms.push_back(LookupForm::Extension);
        } else if (lookup.sourceAt != SIZE_MAX) {
            forms.push_back(LookupForm::AsRead);
        } else if (lookup.tableAt != SIZE_MAX && tableUse[lookup.tableAt] == 1
                   && lookup.subtables.size() <= lookup.offsetTargets.size()
                   && (lookup.readType != kExtensionPos
                       || std::all_of(lookup.offsetTargets.begin(), lookup.offsetTargets.begin() + ptrdiff_t(lookup.subtables.size()),
                                      [&](size_t slot) { return extensionUse[slot] == 1; }))) {
            forms.push_back(LookupForm::InPlace);
        } else {
            forms.push_back(WrittenForm(lookup));
        }
    }
    return forms;
}

// An offset to a subtable, filled once the copies are placed: 16 bits from
// `from` or, for an Extension subtable, 32 bits from it.
struct SubtableField {
    size_t at = 0;
    size_t from = 0;
    bool wide = false;
    SubtableRef target;
    size_t lookup = 0;
};

void WriteLookupHead(ByteWriter& out, uint16_t type, const Lookup& lookup)
{
    out.u16(type);
    out.u16(lookup.flag);
    out.u16(uint32_t(lookup.subtables.size()));
}

// The lookup tables of the lookups written anew, among the lists; returns
// their subtable offsets, to be filled once the copies are placed. The
// list's offsets of the others are left to fill likewise.
std::vector<SubtableField> WriteLookups(Writer& w, const std::vector<Lookup>& lookups,
                                        const std::vector<LookupForm>& forms)
{
    const size_t start = w.out.size();
    w.offset16(lookups.size());
    const size_t offsets = w.out.size();
    w.out.zeros(2 * lookups.size());
    std::vector<SubtableField> fields;
    for (size_t i = 0; i < lookups.size(); ++i) {
        const Lookup& lookup = lookups[i];
        if (forms[i] != LookupForm::Direct && forms[i] != LookupForm::Extension)
            continue;
        const bool extension = forms[i] == LookupForm::Extension;
        const size_t lookupAt = w.out.size();
        w.patch16(offsets + 2 * i, lookupAt - start);
        WriteLookupHead(w.out, extension ? kExtensionPos : lookup.type, lookup);
        const size_t subtableOffsets = w.out.size();
        w.out.zeros(2 * lookup.subtables.size());
        if (lookup.flag & kUseMarkFilteringSet)
            w.out.u16(lookup.markFilteringSet);
        for (size_t s = 0; s < lookup.subtables.size(); ++s) {
            if (!extension) {
                fields.push_back({subtableOffsets + 2 * s, lookupAt, false, lookup.subtables[s], i});
                continue;
            }
            const size_t extensionAt = w.out.size();
            w.patch16(subtableOffsets + 2 * s, extensionAt - lookupAt);
            w.out.u16(1);
            w.out.u16(lookup.subtables[s].type);
            fields.push_back({w.out.size(), extensionAt, true, lookup.subtables[s], i});
            w.out.u32(0);
        }
    }
    return fields;
}

// Where the bytes of each table (`blobs`) were copied to: pieces of it,
// each with the position its first byte came from and where that landed,
// in the order of the table.
struct PlacedCopies {
    struct Piece {
        size_t begin = 0;
        size_t end = 0;
        size_t at = 0;
    };
    std::vector<std::vector<Piece>> pieces;
    // Where the pieces' `at` count from in the table written.
    size_t base = 0;

    size_t At(int blob, size_t position) const
    {
        const std::vector<Piece>& list = pieces[size_t(blob)];
        if (list.empty())
            return position;
        auto after = std::upper_bound(list.begin(), list.end(), position,
                                      [](size_t p, const Piece& piece) { return p < piece.begin; });
        const Piece& piece = after == list.begin() ? list.front() : *(after - 1);
        return base + piece.at + (position - piece.begin);
    }
};

// An edited lookup written over its own table in the source's copy: its
// flag and mark filtering set, and offsets that reach its subtables. An
// Extension lookup keeps its own Extension subtables; any other lookup keeps
// its type where its 16-bit offsets reach, and else becomes an Extension
// lookup whose Extension subtables lie over the heads of the subtables the
// edit took out of it. The bytes to write, each where it goes; nothing where
// that cannot be.
using InPlaceWrites = std::vector<std::pair<size_t, QByteArray>>;

std::optional<InPlaceWrites> PlanInPlace(const Lookup& lookup, const PlacedCopies& copies)
{
    const size_t lookupAt = copies.At(0, lookup.tableAt);
    const auto reaches = [&](size_t target) { return target >= lookupAt && target - lookupAt <= 0xFFFF; };
    std::vector<size_t> targets;
    for (const SubtableRef& subtable : lookup.subtables)
        targets.push_back(copies.At(subtable.blob, subtable.position));
    std::vector<size_t> extensions;
    if (lookup.readType == kExtensionPos)
        extensions.assign(lookup.offsetTargets.begin(), lookup.offsetTargets.begin() + ptrdiff_t(targets.size()));
    else if (!std::all_of(targets.begin(), targets.end(), reaches)) {
        if (lookup.freedHeads.size() < targets.size())
            return std::nullopt;
        extensions.assign(lookup.freedHeads.begin(), lookup.freedHeads.begin() + ptrdiff_t(targets.size()));
    }
    ByteWriter head;
    WriteLookupHead(head, extensions.empty() ? lookup.readType : kExtensionPos, lookup);
    InPlaceWrites written;
    for (size_t s = 0; s < targets.size(); ++s) {
        const size_t slot = extensions.empty() ? targets[s] : copies.At(0, extensions[s]);
        if (!reaches(slot) || targets[s] < slot || targets[s] - slot > 0xFFFFFFFFu)
            return std::nullopt;
        head.u16(uint32_t(slot - lookupAt));
        if (extensions.empty())
            continue;
        ByteWriter extension;
        extension.u16(1);
        extension.u16(lookup.subtables[s].type);
        extension.u32(uint32_t(targets[s] - slot));
        written.emplace_back(slot, extension.take());
    }
    if (lookup.flag & kUseMarkFilteringSet)
        head.u16(lookup.markFilteringSet);
    written.emplace(written.begin(), lookupAt, head.take());
    return written;
}

// Widens `tables` over the lookup's own table where the source holds one.
void ExtendOverLookupTable(GposByteSpan& tables, const Lookup& lookup)
{
    if (lookup.tableAt == SIZE_MAX)
        return;
    const size_t head = 6 + 2 * lookup.offsetTargets.size() + ((lookup.flag & kUseMarkFilteringSet) ? 2 : 0);
    tables = {std::min(tables.begin, lookup.tableAt), std::max(tables.end, lookup.tableAt + head)};
}

// What the lookups in `forms` still use of the source: every lookup kept as
// read with all it reaches, the Extension subtables of a lookup rewritten
// over its own table, and every subtable a lookup still holds with all it
// reaches. What no kept owner reaches any more (a subtable the edit
// replaced, and what only it used) is not among it; what several owners
// share is, once. The font's own lookup tables stay as they lie, with all
// between them, also those of lookups written anew: the room a font leaves
// for new lookups before its own move out of reach is what it was, and
// what is written is never more than the whole source from its first lookup.
GposReach SourceInUse(const Gpos& merged, const QByteArray& source, const std::vector<LookupForm>& forms)
{
    constexpr size_t kExtensionSize = 8;
    GposReach reach(source);
    GposByteSpan tables{SIZE_MAX, 0};
    for (size_t i = 0; i < merged.lookups.size(); ++i) {
        const Lookup& lookup = merged.lookups[i];
        ExtendOverLookupTable(tables, lookup);
        if (forms[i] == LookupForm::AsRead) {
            reach.AddLookup(lookup.sourceAt);
            continue;
        }
        if (forms[i] == LookupForm::InPlace) {
            for (size_t s = 0; s < lookup.subtables.size() && lookup.readType == kExtensionPos; ++s)
                reach.AddBytes(lookup.offsetTargets[s], lookup.offsetTargets[s] + kExtensionSize);
            for (size_t freed : lookup.freedHeads)
                reach.AddBytes(freed, freed + kExtensionSize);
        }
        for (const SubtableRef& subtable : lookup.subtables) {
            if (subtable.blob == 0)
                reach.AddSubtable(subtable.type, subtable.position);
        }
    }
    reach.AddBytes(tables.begin, tables.end);
    return reach;
}

// What SourceInUse starts its walk from where every lookup of the source is
// kept as read and the lookups written anew hold only subtables written
// anew: the lookups' places, then the span of the lookup tables. Nothing
// where a lookup holds a subtable of the source otherwise.
std::optional<std::vector<size_t>> AsReadRoots(const Gpos& merged, const std::vector<LookupForm>& forms)
{
    std::vector<size_t> roots;
    GposByteSpan tables{SIZE_MAX, 0};
    for (size_t i = 0; i < merged.lookups.size(); ++i) {
        const Lookup& lookup = merged.lookups[i];
        ExtendOverLookupTable(tables, lookup);
        if (forms[i] == LookupForm::AsRead) {
            roots.push_back(lookup.sourceAt);
            continue;
        }
        if (forms[i] == LookupForm::InPlace)
            return std::nullopt;
        for (const SubtableRef& subtable : lookup.subtables) {
            if (subtable.blob == 0)
                return std::nullopt;
        }
    }
    roots.push_back(tables.begin);
    roots.push_back(tables.end);
    return roots;
}

// SourceInUse with its spans joined, found once for every plan that keeps
// the same lookups of the source as read and nothing else of it.
std::shared_ptr<const SourceUse> SourceUseOnce(const Gpos& merged, const QByteArray& source,
                                               const std::vector<LookupForm>& forms, GposKeepCheck::MergeMemo& memo)
{
    constexpr size_t kLeastGapLeftOut = 4;
    const std::optional<std::vector<size_t>> roots = AsReadRoots(merged, forms);
    if (roots && memo.use && memo.roots == *roots)
        return memo.use;
    // Made where it stays: a walk is not copied.
    const std::shared_ptr<SourceUse> use(new SourceUse{SourceInUse(merged, source, forms), {}});
    use->used = use->reach.Reached(kLeastGapLeftOut);
    if (roots) {
        memo.roots = *roots;
        memo.use = use;
    }
    return use;
}

// The first byte of each table written anew that a lookup holds (they are
// copied from there on, whole).
std::vector<size_t> FirstUsedOfNew(const Gpos& merged, size_t blobs)
{
    std::vector<size_t> first(blobs, SIZE_MAX);
    for (const Lookup& lookup : merged.lookups) {
        for (const SubtableRef& subtable : lookup.subtables) {
            if (subtable.blob != 0)
                first[size_t(subtable.blob)] = std::min(first[size_t(subtable.blob)], subtable.position);
        }
    }
    return first;
}

// Lays `spans` of a table one after another from `end`, each where its
// first byte keeps its place modulo 4, as aligned as it was; their pieces go
// to `pieces`. Returns the end of the last.
size_t LaySpans(size_t end, const std::vector<GposByteSpan>& spans, std::vector<PlacedCopies::Piece>& pieces)
{
    for (const GposByteSpan& span : spans) {
        end += (span.begin - end) & 3;
        pieces.push_back({span.begin, span.end, end});
        end += span.end - span.begin;
    }
    return end;
}

// Whether every offset field of the source's copy still reaches its target
// where the pieces put both.
bool SourceOffsetsFit(const GposReach& reach, const PlacedCopies& copies)
{
    for (const GposOffsetField& field : reach.Offsets()) {
        if (!field.wide && copies.At(0, field.target) - copies.At(0, field.base) > 0xFFFF)
            return false;
    }
    return true;
}

// Points every offset field of the source's copy at where its target went
// (SourceOffsetsFit).
void RepointSourceOffsets(ByteWriter& out, const GposReach& reach, const PlacedCopies& copies)
{
    for (const GposOffsetField& field : reach.Offsets()) {
        const size_t value = copies.At(0, field.target) - copies.At(0, field.base);
        if (field.wide)
            out.u32At(copies.At(0, field.at), uint32_t(value));
        else
            out.u16At(copies.At(0, field.at), uint16_t(value));
    }
}

// The first byte of the source a kept lookup still uses: every offset of a
// subtable points forward, so nothing used lies before it.
size_t FirstUsedOfSource(const Gpos& merged, const std::vector<LookupForm>& forms)
{
    size_t first = SIZE_MAX;
    for (size_t i = 0; i < merged.lookups.size(); ++i) {
        const Lookup& lookup = merged.lookups[i];
        if (forms[i] == LookupForm::AsRead)
            first = std::min(first, lookup.sourceAt);
        if (forms[i] == LookupForm::InPlace) {
            first = std::min(first, lookup.tableAt);
            for (size_t s = 0; s < lookup.subtables.size() && lookup.readType == kExtensionPos; ++s)
                first = std::min(first, lookup.offsetTargets[s]);
            for (size_t head : lookup.freedHeads)
                first = std::min(first, head);
        }
        for (const SubtableRef& subtable : lookup.subtables) {
            if (subtable.blob == 0)
                first = std::min(first, subtable.position);
        }
    }
    return first;
}

// The lists before the lookups, the same in every try: the forms change
// only what follows.
struct MergedHead {
    Writer w;
    size_t lookupsAt = 0;
};

MergedHead WriteMergedHead(const Gpos& merged)
{
    MergedHead head;
    Writer& w = head.w;
    w.out.zeros(kHeaderSize);
    w.out.u16At(0, 1);
    w.patch16(4, w.out.size());
    WriteScripts(w, merged.scripts);
    w.patch16(6, w.out.size());
    WriteFeatures(w, merged.features);
    head.lookupsAt = w.out.size();
    w.patch16(8, head.lookupsAt);
    return head;
}

// What a writing copies after the lookups, laid out before a byte of it is
// copied: the source, whole from its first byte used or, given what the
// lookups `reach`, only as far as it is still used, then the subtables
// written anew, each table whole from its first byte used. Each piece keeps
// its first byte's place modulo 4, so that the whole lies the same way after
// any lookups, only moved: a try that does not fit copies nothing, and the
// one that fits copies it once.
struct CopiedTail {
    PlacedCopies copies; // counted from the tail's first byte
    size_t firstAlignment = 0; // that byte's place modulo 4
    size_t length = 0;
    // The offsets of the source to point anew, when only what they reach is
    // copied.
    const GposReach* reach = nullptr;
};

// Between the source's pieces lie at least 4 bytes left out, more than the
// at most 3 that align a piece, so no offset grows; should one not fit all
// the same, the source goes whole from its first byte used.
CopiedTail LayTail(const Gpos& merged, const std::vector<QByteArray>& blobList, const std::vector<LookupForm>& forms,
                   const SourceUse* use)
{
    CopiedTail tail;
    PlacedCopies& copies = tail.copies;
    copies.pieces.resize(blobList.size());
    const size_t sourceSize = size_t(blobList.front().size());
    size_t end = 0;
    if (!use) {
        const size_t first = FirstUsedOfSource(merged, forms);
        if (first < sourceSize)
            end = LaySpans(end, {{first, sourceSize}}, copies.pieces.front());
    } else {
        const std::vector<GposByteSpan>& used = use->used;
        end = LaySpans(end, used, copies.pieces.front());
        if (SourceOffsetsFit(use->reach, copies)) {
            tail.reach = &use->reach;
        } else {
            copies.pieces.front().clear();
            end = used.empty() ? 0 : LaySpans(0, {{used.front().begin, sourceSize}}, copies.pieces.front());
        }
    }
    const std::vector<size_t> firstOfNew = FirstUsedOfNew(merged, blobList.size());
    for (size_t blob = 1; blob < blobList.size(); ++blob) {
        if (firstOfNew[blob] < size_t(blobList[blob].size()))
            end = LaySpans(end, {{firstOfNew[blob], size_t(blobList[blob].size())}}, copies.pieces[blob]);
    }
    size_t first = end;
    for (const std::vector<PlacedCopies::Piece>& pieces : copies.pieces) {
        if (!pieces.empty())
            first = std::min(first, pieces.front().at);
    }
    tail.firstAlignment = first & 3;
    tail.length = end - first;
    for (std::vector<PlacedCopies::Piece>& pieces : copies.pieces) {
        for (PlacedCopies::Piece& piece : pieces)
            piece.at -= first;
    }
    return tail;
}

// Where the tail goes after lookups that end at `end`.
size_t TailAt(const CopiedTail& tail, size_t end)
{
    return tail.length == 0 ? end : end + ((tail.firstAlignment - end) & 3);
}

// The tail's pieces where `copies` (placed after `out`) puts them.
void CopyTail(ByteWriter& out, const CopiedTail& tail, const PlacedCopies& copies,
              const std::vector<QByteArray>& blobList)
{
    for (size_t blob = 0; blob < copies.pieces.size(); ++blob) {
        for (const PlacedCopies::Piece& piece : copies.pieces[blob]) {
            out.zeros(copies.base + piece.at - out.size());
            const auto* bytes = reinterpret_cast<const uint8_t*>(blobList[blob].constData());
            out.bytes(std::span<const uint8_t>(bytes + piece.begin, piece.end - piece.begin));
        }
    }
    if (tail.reach)
        RepointSourceOffsets(out, *tail.reach, copies);
}

// Whether a merge writes the table it finds fits, or only finds that it
// does (an empty table then stands for it).
enum class MergeOutput : uint8_t { Table, FitAlone };

// One writing of the merged table with the lookups in `forms`, after the
// lists (`head`), with the `tail` after the lookups; the forms of the
// lookups whose offsets would not reach are worsened instead (and nothing
// returned), for the next try. Every offset is found from where the tail
// puts its pieces before any is copied.
std::optional<QByteArray> TryWriteMergedGpos(const Gpos& merged, const MergedHead& head,
                                             const std::vector<QByteArray>& blobList, std::vector<LookupForm>& forms,
                                             const CopiedTail& tail, bool& worsened, bool& overflow,
                                             MergeOutput output)
{
    Writer w = head.w;
    const size_t lookupsAt = head.lookupsAt;
    const std::vector<SubtableField> fields = WriteLookups(w, merged.lookups, forms);
    if (!w.fits) {
        overflow = true;
        return std::nullopt;
    }
    PlacedCopies copies = tail.copies;
    copies.base = TailAt(tail, w.out.size());
    if (copies.base + tail.length > 0xFFFFFFFFu) {
        overflow = true;
        return std::nullopt;
    }
    worsened = false;
    const auto worsen = [&](size_t i) {
        forms[i] = forms[i] == LookupForm::Direct ? LookupForm::Extension : WrittenForm(merged.lookups[i]);
        worsened = true;
    };
    std::vector<std::pair<size_t, size_t>> lookupOffsets;
    std::vector<InPlaceWrites> inPlace;
    for (size_t i = 0; i < merged.lookups.size(); ++i) {
        if (forms[i] != LookupForm::AsRead && forms[i] != LookupForm::InPlace)
            continue;
        const Lookup& lookup = merged.lookups[i];
        const size_t offset = copies.At(0, forms[i] == LookupForm::AsRead ? lookup.sourceAt : lookup.tableAt) - lookupsAt;
        std::optional<InPlaceWrites> writes;
        if (offset > 0xFFFF || (forms[i] == LookupForm::InPlace && !(writes = PlanInPlace(lookup, copies)))) {
            worsen(i);
            continue;
        }
        lookupOffsets.emplace_back(lookupsAt + 2 + 2 * i, offset);
        if (writes)
            inPlace.push_back(std::move(*writes));
    }
    for (const SubtableField& field : fields) {
        const size_t target = copies.At(field.target.blob, field.target.position);
        if (!field.wide && target - field.from > 0xFFFF && forms[field.lookup] == LookupForm::Direct)
            worsen(field.lookup);
    }
    if (worsened)
        return std::nullopt;
    if (output == MergeOutput::FitAlone)
        return QByteArray();

    w.out.reserve(copies.base + tail.length);
    CopyTail(w.out, tail, copies, blobList);
    for (const InPlaceWrites& writes : inPlace) {
        for (const auto& [at, bytes] : writes)
            w.out.bytesAt(at, bytes);
    }
    for (const auto& [at, offset] : lookupOffsets)
        w.out.u16At(at, uint16_t(offset));
    for (const SubtableField& field : fields) {
        const size_t target = copies.At(field.target.blob, field.target.position);
        if (field.wide)
            w.out.u32At(field.at, uint32_t(target - field.from));
        else if (target - field.from <= 0xFFFF)
            w.out.u16At(field.at, uint16_t(target - field.from));
    }
    return w.out.take();
}

// The size of a lookup table written anew in the form, with its Extension
// subtables.
size_t WrittenLookupSize(const Lookup& lookup, LookupForm form)
{
    const size_t head = 6 + 2 * lookup.subtables.size() + ((lookup.flag & kUseMarkFilteringSet) ? 2 : 0);
    return head + (form == LookupForm::Extension ? 8 * lookup.subtables.size() : 0);
}

enum class LaidOut { Fits, Worsened, Overflows };

// Where a place of one of the tables lands in the tail: counted from the
// tail's first byte, or, in a table nothing of which is copied, the place
// itself.
struct TailPlace {
    size_t at = 0;
    bool moves = false;
    size_t After(size_t base) const { return moves ? base + at : at; }
};

// Where the tail puts each lookup's own table (as read or rewritten in
// place) and each of its subtables: found once, for every layout.
struct LookupPlaces {
    std::vector<TailPlace> own;
    std::vector<std::vector<TailPlace>> subtables;
};

LookupPlaces PlacesInTail(const Gpos& merged, const CopiedTail& tail, const std::vector<LookupForm>& forms)
{
    const auto place = [&](int blob, size_t position) {
        return TailPlace{tail.copies.At(blob, position), !tail.copies.pieces[size_t(blob)].empty()};
    };
    LookupPlaces places;
    for (size_t i = 0; i < merged.lookups.size(); ++i) {
        const Lookup& lookup = merged.lookups[i];
        if (forms[i] == LookupForm::AsRead)
            places.own.push_back(place(0, lookup.sourceAt));
        else if (forms[i] == LookupForm::InPlace)
            places.own.push_back(place(0, lookup.tableAt));
        else
            places.own.emplace_back();
        std::vector<TailPlace>& subtables = places.subtables.emplace_back();
        for (const SubtableRef& subtable : lookup.subtables)
            subtables.push_back(place(subtable.blob, subtable.position));
    }
    return places;
}

// Keys by index, with an add to every key from an index on, and the largest
// key with its index.
class MaxTree {
public:
    static constexpr int64_t kNone = INT64_MIN / 4;

    explicit MaxTree(size_t count)
    {
        while (m_leaves < count)
            m_leaves *= 2;
        m_max.assign(2 * m_leaves, kNone);
        m_add.assign(2 * m_leaves, 0);
    }
    void Set(size_t index, int64_t key)
    {
        size_t node = 1;
        int64_t above = 0;
        for (size_t width = m_leaves; width > 1; width /= 2) {
            above += m_add[node];
            node = 2 * node + (index % width >= width / 2 ? 1 : 0);
        }
        m_max[node] = key - above;
        m_add[node] = 0;
        for (node /= 2; node >= 1; node /= 2)
            m_max[node] = std::max(m_max[2 * node], m_max[2 * node + 1]) + m_add[node];
    }
    void AddFrom(size_t from, int64_t delta) { Add(1, 0, m_leaves, from, delta); }
    // The largest key and its index.
    std::pair<int64_t, size_t> Max() const
    {
        size_t node = 1;
        while (node < m_leaves) {
            const int64_t below = m_max[node] - m_add[node];
            node = m_max[2 * node] == below ? 2 * node : 2 * node + 1;
        }
        return {m_max[1], node - m_leaves};
    }

private:
    void Add(size_t node, size_t begin, size_t end, size_t from, int64_t delta)
    {
        if (end <= from)
            return;
        if (begin >= from) {
            m_max[node] += delta;
            m_add[node] += delta;
            return;
        }
        const size_t middle = begin + (end - begin) / 2;
        Add(2 * node, begin, middle, from, delta);
        Add(2 * node + 1, middle, end, from, delta);
        m_max[node] = std::max(m_max[2 * node], m_max[2 * node + 1]) + m_add[node];
    }

    size_t m_leaves = 1;
    std::vector<int64_t> m_max;
    std::vector<int64_t> m_add;
};

// What TryWriteMergedGpos would find with the tail, try after try, from the
// sizes alone: each layout worsens the lookups the try would worsen, and
// nothing is written. A try writes the whole table, and near the reach of
// the offsets the forms worsen a few lookups a try, so that a table takes
// as many tries as it has lookups before it fits or overflows. A layout
// costs what it worsens: the lookups kept where they lie are met in the
// order of their places, and the lookups written anew with 16-bit offsets
// in the order of how far their subtables lie past them. Every place of the
// tail must move with it (TailMoves).
class FormLayouts {
public:
    FormLayouts(const Gpos& merged, const MergedHead& head, const CopiedTail& tail, const LookupPlaces& places,
                std::vector<LookupForm>& forms)
        : m_merged(merged), m_head(head), m_tail(tail), m_places(places), m_forms(forms),
          m_listsEnd(head.lookupsAt + 2 + 2 * merged.lookups.size()), m_sizes(merged.lookups.size(), 0),
          m_written(merged.lookups.size() + 1, 0), m_direct(merged.lookups.size()), m_copies(tail.copies)
    {
        for (size_t i = 0; i < forms.size(); ++i) {
            if (Written(i))
                Resize(i, WrittenLookupSize(merged.lookups[i], forms[i]));
            else
                m_kept.push_back(i);
        }
        std::sort(m_kept.begin(), m_kept.end(),
                  [&](size_t a, size_t b) { return places.own[a].at < places.own[b].at; });
        for (size_t i = 0; i < forms.size(); ++i) {
            if (forms[i] == LookupForm::Direct)
                AddDirect(i);
        }
    }

    LaidOut Next()
    {
        if (!m_head.w.fits || m_merged.lookups.size() > 0xFFFF)
            return LaidOut::Overflows;
        if (m_last != SIZE_MAX && m_listsEnd + WrittenBefore(m_last) - m_head.lookupsAt > 0xFFFF)
            return LaidOut::Overflows;
        m_copies.base = TailAt(m_tail, m_listsEnd + m_total);
        if (m_copies.base + m_tail.length > 0xFFFFFFFFu)
            return LaidOut::Overflows;
        // What this try finds, on the forms it starts with.
        std::vector<size_t> kept;
        while (!m_kept.empty()
               && m_places.own[m_kept.back()].After(m_copies.base) - m_head.lookupsAt > 0xFFFF) {
            kept.push_back(m_kept.back());
            m_kept.pop_back();
        }
        if (m_first) {
            m_first = false;
            for (size_t i = 0; i < m_forms.size(); ++i) {
                if (m_forms[i] == LookupForm::InPlace && std::find(kept.begin(), kept.end(), i) == kept.end()
                    && !PlanInPlace(m_merged.lookups[i], m_copies)) {
                    kept.push_back(i);
                    m_kept.erase(std::find(m_kept.begin(), m_kept.end(), i));
                }
            }
        }
        std::vector<size_t> direct;
        const int64_t reach = 0xFFFF + int64_t(m_listsEnd) - int64_t(m_copies.base);
        for (auto [key, i] = m_direct.Max(); key > reach; std::tie(key, i) = m_direct.Max()) {
            direct.push_back(i);
            m_direct.Set(i, MaxTree::kNone);
        }
        // The forms they worsen to, for the next try.
        for (size_t i : direct) {
            m_forms[i] = LookupForm::Extension;
            Resize(i, WrittenLookupSize(m_merged.lookups[i], m_forms[i]));
        }
        for (size_t i : kept) {
            m_forms[i] = WrittenForm(m_merged.lookups[i]);
            Resize(i, WrittenLookupSize(m_merged.lookups[i], m_forms[i]));
        }
        for (size_t i : kept) {
            if (m_forms[i] == LookupForm::Direct)
                AddDirect(i);
        }
        return kept.empty() && direct.empty() ? LaidOut::Fits : LaidOut::Worsened;
    }

private:
    bool Written(size_t i) const { return m_forms[i] == LookupForm::Direct || m_forms[i] == LookupForm::Extension; }

    // The bytes of the lookups written anew before lookup `i`.
    size_t WrittenBefore(size_t i) const
    {
        size_t sum = 0;
        for (size_t at = i; at > 0; at -= at & (~at + 1))
            sum += m_written[at];
        return sum;
    }

    void Resize(size_t i, size_t size)
    {
        const int64_t delta = int64_t(size) - int64_t(m_sizes[i]);
        m_sizes[i] = size;
        m_total = size_t(int64_t(m_total) + delta);
        for (size_t at = i + 1; at < m_written.size(); at += at & (~at + 1))
            m_written[at] = size_t(int64_t(m_written[at]) + delta);
        m_last = m_last == SIZE_MAX ? i : std::max(m_last, i);
        m_direct.AddFrom(i + 1, -delta);
    }

    // A lookup written anew with 16-bit offsets, keyed by how far its
    // farthest subtable lies past it, less what the tail's place adds.
    void AddDirect(size_t i)
    {
        int64_t farthest = MaxTree::kNone;
        for (const TailPlace& subtable : m_places.subtables[i])
            farthest = std::max(farthest, int64_t(subtable.at));
        if (farthest != MaxTree::kNone)
            m_direct.Set(i, farthest - int64_t(WrittenBefore(i)));
    }

    const Gpos& m_merged;
    const MergedHead& m_head;
    const CopiedTail& m_tail;
    const LookupPlaces& m_places;
    std::vector<LookupForm>& m_forms;
    const size_t m_listsEnd;
    std::vector<size_t> m_sizes;
    // The sizes of the lookups written anew, summed as a Fenwick tree.
    std::vector<size_t> m_written;
    size_t m_total = 0;
    size_t m_last = SIZE_MAX;
    // The lookups kept where they lie, by their places.
    std::vector<size_t> m_kept;
    MaxTree m_direct;
    PlacedCopies m_copies;
    bool m_first = true;
};

// Whether every place the layouts ask of the tail moves with it.
bool TailMoves(const LookupPlaces& places, const std::vector<LookupForm>& forms)
{
    for (size_t i = 0; i < forms.size(); ++i) {
        if ((forms[i] == LookupForm::AsRead || forms[i] == LookupForm::InPlace) && !places.own[i].moves)
            return false;
        for (const TailPlace& subtable : places.subtables[i])
            if (!subtable.moves)
                return false;
    }
    return true;
}

// Writes the merged lists and the lookups' subtables from the tables they
// lie in (`blobList`: the source, then the subtables written anew), each
// lookup in the best form its offsets reach, found as `search` says.
std::optional<QByteArray> WriteMergedGpos(const Gpos& merged, const std::vector<QByteArray>& blobList,
                                          GposFormSearch search, MergeOutput output, GposKeepCheck::MergeMemo& memo)
{
    // Most edits fit with the source copied whole from its first byte still
    // used, which needs no walk of the table; only where something is then
    // out of reach are the bytes no kept lookup reaches left out.
    const MergedHead head = WriteMergedHead(merged);
    std::vector<LookupForm> forms = FirstForms(merged);
    bool worsened = false;
    bool overflow = false;
    const CopiedTail whole = LayTail(merged, blobList, forms, nullptr);
    if (std::optional<QByteArray> table =
            TryWriteMergedGpos(merged, head, blobList, forms, whole, worsened, overflow, output))
        return table;
    // A lookup's form only worsens from try to try, and what a worse form
    // holds of the source is within what the first one reached: one walk
    // and one layout of what it reached serve every try. The forms are laid
    // out by their sizes until none worsens, and the table written once.
    forms = FirstForms(merged);
    const std::shared_ptr<const SourceUse> use = SourceUseOnce(merged, blobList.front(), forms, memo);
    const CopiedTail tail = LayTail(merged, blobList, forms, use.get());
    const LookupPlaces places = PlacesInTail(merged, tail, forms);
    if (search != GposFormSearch::ByWriting && TailMoves(places, forms)) {
        FormLayouts layouts(merged, head, tail, places, forms);
        for (LaidOut laid = LaidOut::Worsened; laid != LaidOut::Fits;) {
            laid = layouts.Next();
            if (laid == LaidOut::Overflows)
                return std::nullopt;
        }
    }
    worsened = false;
    overflow = false;
    if (std::optional<QByteArray> table =
            TryWriteMergedGpos(merged, head, blobList, forms, tail, worsened, overflow, output))
        return table;
    if (search == GposFormSearch::BySizesAlone)
        return std::nullopt;
    // Should the tries find what the sizes did not, every try is made.
    forms = FirstForms(merged);
    for (;;) {
        worsened = false;
        overflow = false;
        std::optional<QByteArray> table =
            TryWriteMergedGpos(merged, head, blobList, forms, tail, worsened, overflow, output);
        if (table || overflow || !worsened)
            return table;
    }
}

} // namespace


bool GposHasFeatureVariations(const QByteArray& source)
{
    try {
        ByteReader header(source);
        const uint16_t major = header.u16();
        const uint16_t minor = header.u16();
        header.skip(6);
        return major == 1 && minor >= 1 && header.u32() != 0;
    } catch (const ByteReadError&) {
        return false;
    }
}

namespace {

// The lookup indexes a context rule of a kept lookup names: a lookup added
// at one past the list would be applied by the rule, and a lookup a rule
// names is never extended. A rule that cannot be read names nothing it could
// be held to. Nothing when the rules are past the table's budget (grown with
// what its lookups reach, as at the open): they may name any index.
std::optional<std::set<size_t>> LookupsNamedByContexts(const Gpos& gpos, const QByteArray& source,
                                                       ReadBudget budget)
{
    const ByteReader table(source);
    std::set<size_t> read;
    std::set<size_t> named;
    for (const Lookup& lookup : gpos.lookups) {
        for (const SubtableRef& subtable : lookup.subtables) {
            if (subtable.blob != 0 || (subtable.type != kContextPos && subtable.type != kChainedContextPos)
                || !read.insert(subtable.position).second)
                continue;
            try {
                for (uint16_t index :
                     ContextNamedLookups(table, subtable.position, subtable.type == kChainedContextPos, budget))
                    named.insert(index);
            } catch (const ReadBudgetExceeded&) {
                return std::nullopt;
            } catch (const ByteReadError&) {
                // A rule that lies outside the table names nothing.
            }
        }
    }
    return named;
}

using SubtableRefs = std::map<size_t, std::vector<SubtableRef>>;

// The planned subtables as references into tables of their own, appended to
// `blobs`; bytes planned for many lookups alike are one table.
SubtableRefs RefsOf(const std::map<size_t, std::vector<QByteArray>>& planned, std::vector<QByteArray>& blobs,
                    std::map<const char*, int>& placed)
{
    SubtableRefs refs;
    for (const auto& [position, subtables] : planned) {
        std::vector<SubtableRef>& at = refs[position];
        for (const QByteArray& bytes : subtables) {
            const auto [blob, added] = placed.emplace(bytes.constData(), int(blobs.size()));
            if (added)
                blobs.push_back(bytes);
            at.push_back(SubtableRef{0, 0, blob->second});
        }
    }
    return refs;
}

// The source subtables of the lookup at these positions give way to their
// new forms, and the inserted ones go just before them.
void SwapSubtables(Lookup& lookup, const SubtableRefs& inserted, const SubtableRefs& swapped)
{
    std::vector<SubtableRef> subtables;
    for (const SubtableRef& subtable : lookup.subtables) {
        const auto before = subtable.blob == 0 ? inserted.find(subtable.position) : inserted.end();
        const auto at = subtable.blob == 0 ? swapped.find(subtable.position) : swapped.end();
        if (before != inserted.end() || at != swapped.end())
            lookup.sourceAt = SIZE_MAX;
        if (before != inserted.end()) {
            for (SubtableRef ref : before->second) {
                ref.type = subtable.type;
                subtables.push_back(ref);
            }
        }
        if (at == swapped.end()) {
            subtables.push_back(subtable);
            continue;
        }
        for (SubtableRef ref : at->second) {
            ref.type = subtable.type;
            subtables.push_back(ref);
        }
    }
    lookup.subtables = std::move(subtables);
}

void SwapReplacedSubtables(Gpos& gpos, const GposLookupEditPlan& plan, std::vector<QByteArray>& blobs,
                           std::map<const char*, int>& placed)
{
    const SubtableRefs inserted = RefsOf(plan.insertedBefore, blobs, placed);
    const SubtableRefs swapped = RefsOf(plan.replaced, blobs, placed);
    for (Lookup& lookup : gpos.lookups)
        SwapSubtables(lookup, inserted, swapped);
}

// Each lookup edited alone takes its own subtables; one other owners share
// stays as read for them, and its edited copy goes where an added lookup
// would (past the font's own, at an index no kept rule names), in the place
// of the original in the features it is for. The copy is a new table: the
// original's own bytes still serve its other owners. Returns the lookups
// copied: one every owner took a copy of goes.
std::vector<uint16_t> ApplyOwnEdits(Gpos& gpos, const GposLookupEditPlan& plan, std::vector<QByteArray>& blobs,
                                    std::map<const char*, int>& placed, const std::set<size_t>& namedByRules)
{
    std::vector<uint16_t> copied;
    for (const GposLookupOwnEdit& own : plan.ownEdits) {
        if (own.lookup >= gpos.lookups.size())
            continue;
        Lookup lookup = gpos.lookups[own.lookup];
        SwapSubtables(lookup, RefsOf(own.insertedBefore, blobs, placed), RefsOf(own.replaced, blobs, placed));
        if (own.copyFor.empty()) {
            gpos.lookups[own.lookup] = std::move(lookup);
            continue;
        }
        lookup.sourceAt = SIZE_MAX;
        lookup.tableAt = SIZE_MAX;
        lookup.offsetTargets.clear();
        lookup.freedHeads.clear();
        while (namedByRules.contains(gpos.lookups.size()))
            gpos.lookups.push_back(EmptyLookup(kExtensionPos));
        const uint16_t copy = uint16_t(gpos.lookups.size());
        gpos.lookups.push_back(std::move(lookup));
        copied.push_back(own.lookup);
        for (uint16_t feature : own.copyFor) {
            if (feature >= gpos.features.size())
                continue;
            for (uint16_t& index : gpos.features[feature].lookups)
                index = index == own.lookup ? copy : index;
        }
    }
    return copied;
}

// The added lookups after the font's, each at the first index no kept rule
// names; an index a rule names holds an empty lookup, so that the rule still
// applies nothing there.
// What identifies the form of a single or pair adjustment subtable: its
// format and value formats.
std::optional<std::array<uint16_t, 3>> SubtableForm(const QByteArray& bytes, size_t position)
{
    try {
        ByteReader in = ReaderAt(ByteReader(bytes), position);
        const uint16_t format = in.u16();
        in.skip(2);
        const uint16_t first = in.u16();
        return std::array<uint16_t, 3>{format, first, format == 1 ? in.u16() : uint16_t(0)};
    } catch (const ByteReadError&) {
        return std::nullopt;
    }
}

// Whether the lookup holds only what a save adds for a store: pair
// subtables of format 1 with one advance, or single adjustments of format 2
// with a placement and an advance, without flag.
bool ShapedAsAdded(const Lookup& lookup, const std::vector<QByteArray>& blobs)
{
    if (lookup.lost || lookup.flag != 0 || lookup.subtables.empty())
        return false;
    return std::all_of(lookup.subtables.begin(), lookup.subtables.end(), [&](const SubtableRef& subtable) {
        const auto form = SubtableForm(blobs[size_t(subtable.blob)], subtable.position);
        if (!form || subtable.type != lookup.type)
            return false;
        if (subtable.type == kPairPosType)
            return (*form)[0] == 1 && ((*form)[1] == 4 || (*form)[1] == 8) && (*form)[2] == 0;
        return subtable.type == kSinglePosType && (*form)[0] == 2 && ((*form)[1] == 5 || (*form)[1] == 10);
    });
}

// A lookup that an earlier save added for the same features, which takes
// the new values as further subtables instead of another lookup. Told from
// the file alone: it lies where a save adds lookups, among the last ones of
// the list that all hold only what a save adds; it is last in each of
// those features, named by them alone and by no rule, and its subtables are
// of the very form this save adds. Extending it gives the new values to
// exactly those features, as a new lookup would.
std::optional<size_t> ExtensibleLookup(const Gpos& gpos, const GposAddedLookup& added,
                                       const std::vector<QByteArray>& blobs, const std::set<size_t>& namedByRules)
{
    if (added.features.empty() || added.subtables.empty())
        return std::nullopt;
    const std::set<uint16_t> features(added.features.begin(), added.features.end());
    std::optional<size_t> last;
    for (uint16_t index : features) {
        if (index >= gpos.features.size() || gpos.features[index].lost || gpos.features[index].tag != added.tag
            || gpos.features[index].lookups.empty())
            return std::nullopt;
        const size_t lookup = *std::max_element(gpos.features[index].lookups.begin(), gpos.features[index].lookups.end());
        if (last && *last != lookup)
            return std::nullopt;
        last = lookup;
    }
    for (size_t f = 0; f < gpos.features.size(); ++f) {
        const std::vector<uint16_t>& named = gpos.features[f].lookups;
        if (!features.contains(uint16_t(f)) && std::find(named.begin(), named.end(), *last) != named.end())
            return std::nullopt;
    }
    const auto form = SubtableForm(added.subtables.front(), 0);
    if (!form || gpos.lookups[*last].type != added.type || namedByRules.contains(*last))
        return std::nullopt;
    for (size_t i = *last; i < gpos.lookups.size(); ++i) {
        if (!ShapedAsAdded(gpos.lookups[i], blobs))
            return std::nullopt;
    }
    for (const SubtableRef& subtable : gpos.lookups[*last].subtables) {
        if (SubtableForm(blobs[size_t(subtable.blob)], subtable.position) != form)
            return std::nullopt;
    }
    return last;
}

void AddPlannedLookups(Gpos& gpos, const GposLookupEditPlan& plan, std::vector<QByteArray>& blobs,
                       const std::set<size_t>& namedByRules)
{
    std::map<uint32_t, uint16_t> newFeatures;
    for (const GposAddedLookup& added : plan.added) {
        if (const std::optional<size_t> extended = ExtensibleLookup(gpos, added, blobs, namedByRules)) {
            Lookup& lookup = gpos.lookups[*extended];
            for (const QByteArray& bytes : added.subtables) {
                lookup.subtables.push_back(SubtableRef{added.type, 0, int(blobs.size())});
                blobs.push_back(bytes);
            }
            lookup.sourceAt = SIZE_MAX;
            continue;
        }
        while (namedByRules.contains(gpos.lookups.size()))
            gpos.lookups.push_back(EmptyLookup(kExtensionPos));
        Lookup lookup = EmptyLookup(added.type);
        for (const QByteArray& bytes : added.subtables) {
            lookup.subtables.push_back(SubtableRef{added.type, 0, int(blobs.size())});
            blobs.push_back(bytes);
        }
        const uint16_t index = uint16_t(gpos.lookups.size());
        gpos.lookups.push_back(std::move(lookup));
        bool named = false;
        for (uint16_t feature : added.features) {
            if (feature >= gpos.features.size())
                continue;
            // A feature that could not be read holds the added lookup alone,
            // for the language systems that named it.
            if (gpos.features[feature].lost)
                gpos.features[feature] = Feature{added.tag, {}, {}, false};
            gpos.features[feature].lookups.push_back(index);
            named = true;
        }
        if (named)
            continue;
        const auto feature = newFeatures.find(added.tag);
        if (feature != newFeatures.end()) {
            gpos.features[feature->second].lookups.push_back(index);
            continue;
        }
        newFeatures.emplace(added.tag, uint16_t(gpos.features.size()));
        AddFeatureEverywhere(gpos, added.tag, index);
    }
}

// Whether the save changed what the lookup holds: a subtable written anew,
// or values changed where they lie.
bool HoldsEdit(const Lookup& lookup, const std::set<size_t>& patched)
{
    return std::any_of(lookup.subtables.begin(), lookup.subtables.end(), [&](const SubtableRef& subtable) {
        return subtable.blob != 0 || patched.contains(subtable.position);
    });
}

// With no script of the source left (every one lost, or none in the table),
// nothing would apply what the save changed: DFLT, kana and latn are made,
// their language systems naming each feature that holds an edit.
void AddScriptsForEdits(Gpos& gpos, const std::set<size_t>& patched)
{
    if (!gpos.scripts.empty())
        return;
    LangSys edited;
    for (size_t f = 0; f < gpos.features.size(); ++f) {
        const Feature& feature = gpos.features[f];
        if (!feature.lost && std::any_of(feature.lookups.begin(), feature.lookups.end(), [&](uint16_t index) {
                return index < gpos.lookups.size() && HoldsEdit(gpos.lookups[index], patched);
            }))
            edited.features.push_back(uint16_t(f));
    }
    if (edited.features.empty())
        return;
    for (uint32_t tag : {MakeSfntTag("DFLT"), MakeSfntTag("kana"), MakeSfntTag("latn")})
        gpos.scripts.push_back(Script{tag, true, edited, {}});
}

// The bytes a single or pair adjustment subtable holds before anything
// another table could share (its coverage, pair sets, class definitions):
// its header with its value or class records, or its pair set offsets.
size_t OwnHeadSize(const ByteReader& table, const SubtableRef& subtable)
{
    ByteReader in = ReaderAt(table, subtable.position);
    const uint16_t format = in.u16();
    in.skip(2);
    const size_t fields = 2 * size_t(std::popcount(unsigned(in.u16())));
    if (subtable.type == kSinglePosType && format == 1)
        return 6 + fields;
    if (subtable.type == kSinglePosType && format == 2)
        return 8 + fields * in.u16();
    if (subtable.type == kPairPosType && format == 1)
        return 10 + 2 * size_t(ReaderAt(table, subtable.position + 8).u16());
    return 0;
}

// The heads of the source subtables an edit took out of each lookup that no
// other lookup names or still holds, large enough for an Extension subtable.
void NoteFreedHeads(Gpos& gpos, const QByteArray& source)
{
    std::map<size_t, int> named;
    for (const Lookup& lookup : gpos.lookups) {
        for (size_t target : lookup.offsetTargets)
            ++named[target];
        for (const SubtableRef& subtable : lookup.subtables)
            if (subtable.blob == 0)
                named[subtable.position] += 2;
    }
    const ByteReader table(source);
    constexpr size_t kExtensionSize = 8;
    for (Lookup& lookup : gpos.lookups) {
        if (lookup.sourceAt != SIZE_MAX || lookup.readType == kExtensionPos || lookup.lost)
            continue;
        for (size_t target : lookup.offsetTargets) {
            if (named[target] != 1 || target + kExtensionSize > size_t(source.size()))
                continue;
            try {
                if (OwnHeadSize(table, SubtableRef{lookup.readType, target, 0}) >= kExtensionSize)
                    lookup.freedHeads.push_back(target);
            } catch (const ByteReadError&) {
                // A head that cannot be read holds nothing.
            }
        }
    }
}

} // namespace

GposKeepCheck::GposKeepCheck(const QByteArray& source) : GposKeepCheck(source, GposReadBudget(ByteReader(source))) {}

GposKeepCheck::GposKeepCheck(const QByteArray& source, const ReadBudget& budget)
    : m_source(source), m_budget(budget), m_subtables(std::make_unique<GposSubtableChecks>(source, m_budget)),
      m_merges(std::make_unique<MergeMemo>())
{
    try {
        const Gpos gpos = ReadGpos(source, 0, m_unreadable, {}, *m_subtables, m_budget);
        m_contextNamed = LookupsNamedByContexts(gpos, source, m_budget);
    } catch (const ReadBudgetExceeded&) {
        m_pastBudget = true;
        m_unreadable.clear();
    }
}

GposKeepCheck::~GposKeepCheck() = default;

std::vector<GposUnreadablePart> UnreadableGposParts(const QByteArray& source)
{
    return GposKeepCheck(source).Unreadable();
}

namespace {

std::optional<QByteArray> MergeEditedGpos(const GposLookupEditPlan& plan, GposFormSearch search, MergeOutput output)
{
    const std::shared_ptr<GposKeepCheck> check = plan.check ? plan.check : std::make_shared<GposKeepCheck>(plan.patched);
    if (check->PastBudget())
        return std::nullopt;
    std::vector<Part> lost;
    std::set<size_t> rewritten;
    for (const auto& entry : plan.replaced)
        rewritten.insert(entry.first);
    Gpos gpos;
    try {
        gpos = ReadGpos(plan.patched, 0, lost, rewritten, check->Subtables(), check->Budget());
    } catch (const ReadBudgetExceeded&) {
        return std::nullopt;
    }
    ForgetLostLookupIndexes(gpos);
    RemoveScriptsLeftEmpty(gpos);
    std::vector<QByteArray> blobs{plan.patched};
    std::map<const char*, int> placed;
    SwapReplacedSubtables(gpos, plan, blobs, placed);
    const bool copies = std::any_of(plan.ownEdits.begin(), plan.ownEdits.end(),
                                    [](const GposLookupOwnEdit& own) { return !own.copyFor.empty(); });
    std::set<size_t> named;
    if (!plan.added.empty() || copies) {
        if (!check->ContextNamed())
            return std::nullopt;
        named = *check->ContextNamed();
    }
    const std::vector<uint16_t> copied = ApplyOwnEdits(gpos, plan, blobs, placed, named);
    NoteFreedHeads(gpos, plan.patched);
    AddPlannedLookups(gpos, plan, blobs, named);
    AddScriptsForEdits(gpos, plan.patchedSubtables);
    if (gpos.lookups.size() > 0xFFFF)
        return std::nullopt;
    RemoveLostFeatures(gpos);
    DropReleasedLookups(gpos, copied);
    SortFeatures(gpos);
    return WriteMergedGpos(gpos, blobs, search, output, check->Merges());
}

} // namespace

std::optional<QByteArray> WriteEditedGpos(const GposLookupEditPlan& plan, GposFormSearch search)
{
    return MergeEditedGpos(plan, search, MergeOutput::Table);
}

bool EditedGposFits(const GposLookupEditPlan& plan)
{
    return MergeEditedGpos(plan, GposFormSearch::BySizes, MergeOutput::FitAlone).has_value();
}
