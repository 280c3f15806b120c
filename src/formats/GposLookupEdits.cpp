#include "formats/GposLookupEdits.h"

#include "formats/BigEndianRecords.h"
#include "formats/GposReader.h"
#include "formats/GposSubtableChecks.h"
#include "formats/GposSubtableCodec.h"
#include "formats/LayoutContextLookups.h"
#include "formats/SfntDirectory.h"

#include <algorithm>
#include <array>
#include <bit>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <span>

namespace {

constexpr uint16_t kEditSinglePos = 1;
constexpr uint16_t kEditPairPos = 2;
constexpr uint16_t kEditContextPos = 7;
constexpr uint16_t kEditChainedContextPos = 8;
constexpr uint16_t kEditExtensionPos = 9;
constexpr uint16_t kEditNoRequiredFeature = 0xFFFF;
// Variables of the settling at and above this stand for added lookups.
constexpr uint32_t kAddedLookupBase = 0x10000;

using Amount = std::array<int32_t, 2>;

struct RealSubtable {
    uint16_t type = 0;
    size_t position = 0;
};

// Where each of the first four fields of a value record of `format` lies in
// it; -1 where the format has none.
std::array<int, 4> FieldOffsets(uint16_t format)
{
    std::array<int, 4> offsets{-1, -1, -1, -1};
    int at = 0;
    for (unsigned bit = 0; bit < 4; ++bit) {
        if (format & (1u << bit)) {
            offsets[bit] = at;
            at += 2;
        }
    }
    return offsets;
}

// A coverage table as (glyph, coverage index) in glyph order.
std::vector<std::pair<uint16_t, uint32_t>> CoverageIndex(const ByteReader& table, size_t position, uint64_t limit,
                                                         ReadBudget& budget)
{
    std::vector<std::pair<uint16_t, uint32_t>> index;
    VisitCoverage(table, position, limit, budget,
                  [&](uint32_t at, uint16_t glyph) { index.emplace_back(glyph, at); });
    std::stable_sort(index.begin(), index.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return index;
}

std::optional<uint32_t> CoverageOf(const std::vector<std::pair<uint16_t, uint32_t>>& index, uint16_t glyph)
{
    const auto at = std::lower_bound(index.begin(), index.end(), glyph,
                                     [](const auto& entry, uint16_t g) { return entry.first < g; });
    if (at == index.end() || at->first != glyph)
        return std::nullopt;
    return at->second;
}

// One single or pair adjustment subtable of the source, read far enough to
// find a glyph's or pair's value record in it.
struct IndexedSubtable {
    uint16_t type = 0;
    uint16_t format = 0;
    uint16_t valueFormat = 0; // valueFormat1 of a pair subtable
    uint16_t valueFormat2 = 0;
    size_t position = 0;
    size_t records = 0; // where the value records (single) or the pair set offsets (pair) start
    uint32_t count = 0; // valueCount or pairSetCount
    // Shared by every lookup that names the subtable.
    std::shared_ptr<const std::vector<std::pair<uint16_t, uint32_t>>> coverage;
    // A pair subtable of classes: where its class definitions lie, and its
    // class counts; `records` is where its class records start.
    size_t classDef1 = 0;
    size_t classDef2 = 0;
    uint16_t class1Count = 0;
    uint16_t class2Count = 0;
    // What the last key asked of the subtable found for its first glyph:
    // keys are asked in glyph order, so the next key mostly has the same.
    mutable uint32_t askedGlyph = 0x10000;
    mutable std::optional<uint32_t> askedCoverage;
    mutable std::optional<uint16_t> askedClass1;

    bool OfClasses() const { return type == kEditPairPos && format == 2; }
};

std::optional<uint32_t> CoveredAt(const IndexedSubtable& subtable, uint16_t glyph)
{
    if (subtable.askedGlyph != glyph) {
        subtable.askedGlyph = glyph;
        subtable.askedCoverage = CoverageOf(*subtable.coverage, glyph);
        subtable.askedClass1.reset();
    }
    return subtable.askedCoverage;
}

// Coverage indexes by the Coverage's place and the index limit they were
// read with: subtables that name one Coverage share its index, read once.
using CoverageIndexes =
    std::map<std::pair<size_t, uint64_t>, std::shared_ptr<const std::vector<std::pair<uint16_t, uint32_t>>>>;

std::optional<IndexedSubtable> IndexSubtable(const ByteReader& table, RealSubtable real, ReadBudget& budget,
                                             CoverageIndexes& coverages)
{
    IndexedSubtable indexed;
    indexed.type = real.type;
    indexed.position = real.position;
    try {
        ByteReader in = ReaderAt(table, real.position);
        indexed.format = in.u16();
        const uint16_t coverage = in.u16();
        indexed.valueFormat = in.u16();
        if (real.type == kEditPairPos && indexed.format == 2) {
            indexed.valueFormat2 = in.u16();
            indexed.classDef1 = real.position + in.u16();
            indexed.classDef2 = real.position + in.u16();
            indexed.class1Count = in.u16();
            indexed.class2Count = in.u16();
            indexed.records = in.pos();
            in.skip(size_t(indexed.class1Count) * indexed.class2Count
                    * (ValueRecordSize(indexed.valueFormat) + ValueRecordSize(indexed.valueFormat2)));
        } else if (real.type == kEditPairPos) {
            if (indexed.format != 1)
                return std::nullopt;
            indexed.valueFormat2 = in.u16();
            indexed.count = in.u16();
            indexed.records = in.pos();
            in.skip(2 * size_t(indexed.count));
        } else if (indexed.format == 2) {
            indexed.count = in.u16();
            indexed.records = in.pos();
            in.skip(indexed.count * ValueRecordSize(indexed.valueFormat));
        } else if (indexed.format == 1) {
            indexed.records = in.pos();
            in.skip(ValueRecordSize(indexed.valueFormat));
        } else {
            return std::nullopt;
        }
        const uint64_t limit = (indexed.type == kEditSinglePos && indexed.format == 1) || indexed.OfClasses()
                                   ? UINT64_MAX
                                   : indexed.count;
        auto& index = coverages[{real.position + coverage, limit}];
        if (!index)
            index = std::make_shared<const std::vector<std::pair<uint16_t, uint32_t>>>(
                CoverageIndex(table, real.position + coverage, limit, budget));
        indexed.coverage = index;
    } catch (const ReadBudgetExceeded&) {
        throw;
    } catch (const ByteReadError&) {
        // A subtable that cannot be read holds nothing an edit can find; it
        // is kept as it is.
        return std::nullopt;
    }
    return indexed;
}

// Where a glyph's (first value) record lies in the subtable: the absolute
// position of its value record.
std::optional<size_t> FindSingleRecord(const IndexedSubtable& subtable, uint16_t glyph)
{
    const std::optional<uint32_t> index = CoveredAt(subtable, glyph);
    if (!index)
        return std::nullopt;
    if (subtable.format == 1)
        return subtable.records;
    return subtable.records + *index * ValueRecordSize(subtable.valueFormat);
}

// The class a class definition gives the glyph (0 where it names none).
uint16_t ClassOf(const ByteReader& table, size_t position, uint16_t glyph)
{
    ByteReader in = ReaderAt(table, position);
    const uint16_t format = in.u16();
    if (format == 1) {
        const uint16_t start = in.u16();
        const uint16_t count = in.u16();
        return glyph >= start && glyph - start < count ? table.u16At(in.pos() + 2 * size_t(glyph - start)) : 0;
    }
    if (format == 2) {
        const uint16_t count = in.u16();
        for (uint16_t i = 0; i < count; ++i) {
            const uint16_t start = in.u16();
            const uint16_t end = in.u16();
            const uint16_t value = in.u16();
            if (glyph >= start && glyph <= end)
                return value;
        }
    }
    return 0;
}

// The value field `bit` a class subtable gives the pair; nothing where the
// subtable does not apply to it (a later subtable of the lookup then may).
std::optional<int16_t> ClassPairValue(const ByteReader& table, const IndexedSubtable& subtable, uint16_t first,
                                      uint16_t second, unsigned bit)
{
    if (!CoveredAt(subtable, first))
        return std::nullopt;
    try {
        if (!subtable.askedClass1)
            subtable.askedClass1 = ClassOf(table, subtable.classDef1, first);
        const uint16_t class1 = *subtable.askedClass1;
        const uint16_t class2 = ClassOf(table, subtable.classDef2, second);
        if (class1 >= subtable.class1Count || class2 >= subtable.class2Count)
            return std::nullopt;
        const int offset = FieldOffsets(subtable.valueFormat)[bit];
        if (offset < 0)
            return int16_t(0);
        const size_t recordSize = ValueRecordSize(subtable.valueFormat) + ValueRecordSize(subtable.valueFormat2);
        return int16_t(table.u16At(subtable.records + (size_t(class1) * subtable.class2Count + class2) * recordSize
                                   + size_t(offset)));
    } catch (const ByteReadError&) {
        return std::nullopt;
    }
}

std::optional<size_t> FindPairRecord(const ByteReader& table, const IndexedSubtable& subtable, uint16_t first,
                                     uint16_t second)
{
    if (subtable.format != 1)
        return std::nullopt;
    const std::optional<uint32_t> index = CoveredAt(subtable, first);
    if (!index)
        return std::nullopt;
    try {
        const size_t setAt = subtable.position + table.u16At(subtable.records + 2 * size_t(*index));
        ByteReader set = ReaderAt(table, setAt);
        const uint16_t count = set.u16();
        const size_t recordSize = 2 + ValueRecordSize(subtable.valueFormat) + ValueRecordSize(subtable.valueFormat2);
        const uint8_t* records = set.bytes(count * recordSize).data();
        for (uint16_t i = 0; i < count; ++i) {
            if (BigEndianU16(records + i * recordSize) == second)
                return setAt + 2 + i * recordSize + 2;
        }
    } catch (const ByteReadError&) {
        // A pair set outside the table holds nothing an edit can find.
    }
    return std::nullopt;
}

// The source's lists and lookups, with their real subtables indexed once.
// Every subtable the plan reads spends from one budget: a plan past it is
// of a damaged table, and is not made.
class SourceGpos {
public:
    // `whole`: the source's read budget (GposReadBudget), unspent.
    SourceGpos(const QByteArray& source, const ReadBudget& whole)
        : m_table(source), m_whole(whole), m_budget(m_whole),
          m_lists(ReadTableLayoutLists(m_table, m_whole))
    {
    }

    const ByteReader& table() const { return m_table; }
    ReadBudget& budget() const { return m_budget; }
    const ReadBudget& whole() const { return m_whole; }
    const LayoutLists& lists() const { return m_lists; }

    bool HasLookup(uint16_t index) const
    {
        return index < m_lists.lookups.size() && index < m_lists.lookupOffsets.size();
    }

    // The feature indexes of every language system (listed and required)
    // that exist and carry the tag; language systems without one are left out.
    std::vector<std::vector<uint16_t>> SystemsOf(uint32_t tag) const
    {
        std::vector<std::vector<uint16_t>> systems;
        const auto add = [&](const LMT_LangSys& langSys) {
            std::vector<uint16_t> named = langSys.featureIndices;
            if (langSys.requiredFeatureIndex != kEditNoRequiredFeature)
                named.push_back(langSys.requiredFeatureIndex);
            std::vector<uint16_t> features;
            for (uint16_t index : named) {
                if (index < m_lists.featureRecords.size() && index < m_lists.features.size()
                    && m_lists.featureRecords[index].tag == tag)
                    features.push_back(index);
            }
            std::sort(features.begin(), features.end());
            features.erase(std::unique(features.begin(), features.end()), features.end());
            if (!features.empty())
                systems.push_back(std::move(features));
        };
        for (size_t s = 0; s < m_lists.scripts.size(); ++s) {
            if (m_lists.scripts[s].defaultLangSysOffset != 0 && s < m_lists.defaultLangSys.size())
                add(m_lists.defaultLangSys[s]);
            if (s < m_lists.languageLangSys.size())
                for (const LMT_LangSys& language : m_lists.languageLangSys[s])
                    add(language);
        }
        return systems;
    }

    std::vector<uint16_t> LookupsOf(uint16_t feature) const
    {
        std::vector<uint16_t> lookups;
        for (uint16_t index : m_lists.features[feature].lookupListIndices) {
            if (HasLookup(index))
                lookups.push_back(index);
        }
        std::sort(lookups.begin(), lookups.end());
        lookups.erase(std::unique(lookups.begin(), lookups.end()), lookups.end());
        return lookups;
    }

    // The lookup's subtables of `type` that can be read, in order.
    const std::vector<IndexedSubtable>& Subtables(uint16_t lookup, uint16_t type)
    {
        const auto key = std::make_pair(lookup, type);
        auto cached = m_subtables.find(key);
        if (cached != m_subtables.end())
            return cached->second;
        std::vector<IndexedSubtable>& subtables = m_subtables[key];
        for (RealSubtable real : RealSubtables(lookup)) {
            if (real.type != type)
                continue;
            // Indexed once however many lookups name it.
            const auto at = std::make_pair(real.position, real.type);
            auto indexed = m_indexed.find(at);
            if (indexed == m_indexed.end())
                indexed = m_indexed.emplace(at, IndexSubtable(m_table, real, m_budget, m_coverages)).first;
            if (indexed->second)
                subtables.push_back(*indexed->second);
        }
        return subtables;
    }

    // The lookup's real subtables (behind their Extensions), each once: a
    // subtable the lookup names again never applies there, the first does.
    std::vector<RealSubtable> RealSubtables(uint16_t lookup) const
    {
        std::vector<RealSubtable> subtables;
        const LMT_Lookup& record = m_lists.lookups[lookup];
        const size_t lookupAt = size_t(m_lists.lookupListOffset) + m_lists.lookupOffsets[lookup];
        std::set<size_t> named;
        for (uint16_t offset : record.subtableOffsets) {
            if (!named.insert(offset).second)
                continue;
            RealSubtable real{record.lookupType, lookupAt + offset};
            if (real.type == kEditExtensionPos) {
                try {
                    ByteReader in = ReaderAt(m_table, real.position);
                    if (in.u16() != 1)
                        continue;
                    real.type = in.u16();
                    real.position += in.u32();
                } catch (const ByteReadError&) {
                    continue;
                }
            }
            subtables.push_back(real);
        }
        return subtables;
    }

    // Whether the lookup's bytes are the tag's alone: no feature of another
    // tag and no context rule names it, so an edit for the tag may change it.
    bool OwnedAlone(uint32_t tag, uint16_t lookup)
    {
        IndexOwners();
        if (m_contextNamed.contains(lookup))
            return false;
        const auto tags = m_lookupTags.find(lookup);
        return tags == m_lookupTags.end() || std::all_of(tags->second.begin(), tags->second.end(),
                                                         [tag](uint32_t other) { return other == tag; });
    }

    // The features of the tag (FeatureList indexes) that name the lookup.
    std::vector<uint16_t> FeaturesNaming(uint32_t tag, uint16_t lookup) const
    {
        std::vector<uint16_t> features;
        for (size_t f = 0; f < m_lists.features.size() && f < m_lists.featureRecords.size(); ++f) {
            const auto& named = m_lists.features[f].lookupListIndices;
            if (m_lists.featureRecords[f].tag == tag && std::find(named.begin(), named.end(), lookup) != named.end())
                features.push_back(uint16_t(f));
        }
        return features;
    }

    // How many lookups name the real subtable at `position`.
    size_t NamersOf(size_t position)
    {
        IndexOwners();
        const auto namers = m_namers.find(position);
        return namers == m_namers.end() ? 0 : namers->second;
    }

    // How many coverage places of pair subtables name the pair set at
    // `position`.
    size_t PairSetUses(size_t position)
    {
        IndexOwners();
        const auto uses = m_pairSetUses.find(position);
        return uses == m_pairSetUses.end() ? 0 : uses->second;
    }

private:
    // Who names what, over every lookup of the table: bytes an edit changes
    // in place must have no other owner. Read once, at the first question.
    void IndexOwners()
    {
        if (m_ownersIndexed)
            return;
        m_ownersIndexed = true;
        for (size_t f = 0; f < m_lists.features.size() && f < m_lists.featureRecords.size(); ++f)
            for (uint16_t lookup : m_lists.features[f].lookupListIndices)
                m_lookupTags[lookup].insert(m_lists.featureRecords[f].tag);
        std::map<size_t, uint16_t> types;
        ReadBudget rules = m_whole;
        for (size_t lookup = 0; lookup < m_lists.lookups.size(); ++lookup) {
            if (!HasLookup(uint16_t(lookup)))
                continue;
            for (RealSubtable real : RealSubtables(uint16_t(lookup))) {
                ++m_namers[real.position];
                if (!types.emplace(real.position, real.type).second)
                    continue;
                if (real.type == kEditContextPos || real.type == kEditChainedContextPos)
                    NoteContextNamed(real, rules);
                else if (real.type == kEditPairPos)
                    NotePairSets(real.position);
            }
        }
    }

    void NoteContextNamed(RealSubtable real, ReadBudget& budget)
    {
        try {
            for (uint16_t index : ContextNamedLookups(m_table, real.position, real.type == kEditChainedContextPos, budget))
                m_contextNamed.insert(index);
        } catch (const ReadBudgetExceeded&) {
            // Rules past reading could name any lookup: none is the tag's alone.
            for (size_t index = 0; index < m_lists.lookups.size(); ++index)
                m_contextNamed.insert(uint16_t(index));
        } catch (const ByteReadError&) {
            // A rule outside the table names nothing.
        }
    }

    void NotePairSets(size_t position)
    {
        try {
            ByteReader in = ReaderAt(m_table, position);
            if (in.u16() != 1)
                return;
            in.skip(6);
            const uint16_t count = in.u16();
            for (uint16_t i = 0; i < count; ++i)
                ++m_pairSetUses[position + in.u16()];
        } catch (const ByteReadError&) {
            // Sets past the table hold nothing an edit can find.
        }
    }

    ByteReader m_table;
    // The table's whole budget, never spent: the lists and the rules each
    // read under a copy of it, as the open does.
    ReadBudget m_whole;
    mutable ReadBudget m_budget;
    LayoutLists m_lists;
    std::map<std::pair<uint16_t, uint16_t>, std::vector<IndexedSubtable>> m_subtables;
    std::map<std::pair<size_t, uint16_t>, std::optional<IndexedSubtable>> m_indexed;
    CoverageIndexes m_coverages;
    bool m_ownersIndexed = false;
    std::map<uint16_t, std::set<uint32_t>> m_lookupTags;
    std::set<uint16_t> m_contextNamed;
    std::map<size_t, size_t> m_namers;
    std::map<size_t, size_t> m_pairSetUses;
};

// The language systems as the lookups they stack: each feature stands for
// every feature naming the same lookups, and language systems that stack
// the same ones count once, so that a table whose hundreds of language
// systems share their features and lookups costs what a few would.
std::vector<std::vector<uint16_t>> DistinctSystems(const std::vector<std::vector<uint16_t>>& systems,
                                                   const std::map<uint16_t, std::vector<uint16_t>>& featureLookups)
{
    std::map<std::vector<uint16_t>, uint16_t> firstNaming;
    std::map<uint16_t, uint16_t> standsFor;
    for (const auto& [feature, lookups] : featureLookups)
        standsFor[feature] = firstNaming.emplace(lookups, feature).first->second;
    std::set<std::vector<uint16_t>> distinct;
    for (const std::vector<uint16_t>& features : systems) {
        std::vector<uint16_t> standing;
        for (uint16_t feature : features)
            standing.push_back(standsFor.at(feature));
        std::sort(standing.begin(), standing.end());
        standing.erase(std::unique(standing.begin(), standing.end()), standing.end());
        distinct.insert(std::move(standing));
    }
    return {distinct.begin(), distinct.end()};
}

// The value each variable takes so that every constraint (the variables a
// language system applies, stacked) sums to the target: the smallest
// constraints first, and in each the first variable not yet settled takes
// what is missing while the others hold 0.
std::map<uint32_t, Amount> SettleStacking(std::vector<std::vector<uint32_t>> constraints, Amount target)
{
    std::stable_sort(constraints.begin(), constraints.end(),
                     [](const auto& a, const auto& b) { return a.size() < b.size(); });
    std::map<uint32_t, Amount> values;
    for (std::vector<uint32_t>& variables : constraints) {
        std::sort(variables.begin(), variables.end());
        Amount missing = target;
        std::vector<uint32_t> open;
        for (uint32_t variable : variables) {
            const auto known = values.find(variable);
            if (known == values.end()) {
                open.push_back(variable);
                continue;
            }
            missing[0] -= known->second[0];
            missing[1] -= known->second[1];
        }
        for (size_t i = 0; i < open.size(); ++i)
            values[open[i]] = i == 0 ? missing : Amount{0, 0};
    }
    return values;
}

bool MovesNothing(const GposRawValue& value)
{
    return std::all_of(value.fields.begin(), value.fields.end(), [](int16_t field) { return field == 0; })
           && std::all_of(value.devices.begin(), value.devices.end(), [](const QByteArray& d) { return d.isEmpty(); });
}

int16_t Clamped(int32_t value)
{
    return int16_t(std::clamp(value, int32_t(INT16_MIN), int32_t(INT16_MAX)));
}

std::map<uint16_t, Amount> SingleValues(const std::vector<GPOS_SingleAdjustment>& store)
{
    std::map<uint16_t, Amount> values;
    for (const GPOS_SingleAdjustment& entry : store)
        values.emplace(entry.glyph, Amount{entry.placement, entry.advance});
    return values;
}

// Changed keys: the new value, or nothing where the key went.
template <typename Key, typename Value>
std::map<Key, std::optional<Value>> Changes(const std::map<Key, Value>& before, const std::map<Key, Value>& now)
{
    std::map<Key, std::optional<Value>> changes;
    for (const auto& [key, value] : before) {
        const auto at = now.find(key);
        if (at == now.end())
            changes.emplace(key, std::nullopt);
        else if (at->second != value)
            changes.emplace(key, at->second);
    }
    for (const auto& [key, value] : now) {
        if (!before.contains(key))
            changes.emplace(key, value);
    }
    return changes;
}

// The edits of one subtable: per key, the new fields or removal.
using PairKey = std::pair<uint16_t, uint16_t>;
// The changed keys of a store in key order: the new value, or nothing where
// the key went, and whether the store held the key as read.
struct KeyChange {
    PairKey key;
    std::optional<Amount> value;
    bool held = false;
};
using KeyChanges = std::vector<KeyChange>;
struct SubtableEdits {
    uint16_t type = 0;
    std::map<PairKey, std::optional<Amount>> values; // single adjustments: key (glyph, 0)
};

// Which of a key's two fields the edit changed: a field it left as it was
// keeps each lookup's own value.
using FieldMask = std::array<bool, 2>;

// Values of keys in key order, each key once: what goes into an added
// lookup. The keys come in order, so they are appended; in blocks, since a
// question asked at every key typed would otherwise map fresh pages for
// thousands of new pairs each time.
using AddedValues = std::deque<std::pair<PairKey, Amount>>;

void SetAdded(AddedValues& values, PairKey key, Amount amount)
{
    if (values.empty() || values.back().first < key) {
        values.emplace_back(key, amount);
        return;
    }
    const auto at = std::lower_bound(values.begin(), values.end(), key,
                                     [](const auto& entry, const PairKey& k) { return entry.first < k; });
    if (at != values.end() && at->first == key)
        at->second = amount;
    else
        values.emplace(at, key, amount);
}

// One feature tag's edit: the store's value fields (bits of the value
// format), and what goes into added lookups.
struct TagPlan {
    uint32_t tag = 0;
    uint16_t type = 0;
    std::array<unsigned, 2> bits{}; // pairs: bits[0] only
    bool pairs = false;
    // Added lookups by the features that name them (none: a new feature).
    std::map<std::vector<uint16_t>, AddedValues> added;
    std::vector<KerningClassPairValues> addedClasses;
    // The pairs the store holds as pairs: a class added in a lookup of its
    // own leaves them as their lookups give them.
    std::vector<PairKey> heldPairs;
};

// A real subtable as one lookup names it, edited for one feature tag: an
// edit belongs to that lookup, and to that tag where the lookup is shared.
struct EditPlace {
    uint32_t tag = 0;
    uint16_t lookup = 0;
    size_t position = 0;

    auto operator<=>(const EditPlace&) const = default;
};

// The subtable of a lookup that applies to a key, whether it is a class
// subtable, and the value it gives the key.
struct Holder {
    size_t position = 0;
    bool classes = false;
    Amount current{0, 0};
};

// Pair subtables (format 1, one value field of `valueFormat` on the first
// glyph, coverage format 1) holding the added pairs, in glyph order: as many
// pair sets in each as its 16-bit offsets reach. Nothing when one pair set
// alone does not fit. `values`: (key, amount) in key order, each key once.
template <class KeyValues>
std::optional<std::vector<QByteArray>> EncodeAddedPairs(uint16_t valueFormat, const KeyValues& values)
{
    // The pair sets: each first glyph with where its pairs begin in `values`.
    using Position = typename KeyValues::const_iterator;
    struct Set {
        uint16_t first = 0;
        Position begin;
        size_t count = 0;
    };
    std::vector<Set> sets;
    for (auto at = values.begin(); at != values.end(); ++at) {
        if (sets.empty() || sets.back().first != at->first.first)
            sets.push_back({at->first.first, at, 0});
        ++sets.back().count;
    }
    const auto put16 = [](char* out, size_t at, uint16_t value) {
        out[at] = char(value >> 8);
        out[at + 1] = char(value & 0xFF);
    };
    constexpr size_t kHeader = 10;
    std::vector<QByteArray> subtables;
    for (size_t begin = 0; begin < sets.size();) {
        // As many sets as keep the coverage, written last, within reach.
        size_t end = begin;
        size_t setBytes = 0;
        while (end < sets.size()) {
            const size_t grown = setBytes + 2 + 4 * sets[end].count;
            if (kHeader + 2 * (end - begin + 1) + grown > 0xFFFF || sets[end].count > 0xFFFF)
                break;
            setBytes = grown;
            ++end;
        }
        if (end == begin)
            return std::nullopt;
        const size_t count = end - begin;
        const size_t coverageAt = kHeader + 2 * count + setBytes;
        QByteArray bytes(qsizetype(coverageAt + 4 + 2 * count), '\0');
        char* out = bytes.data();
        put16(out, 0, 1);
        put16(out, 2, uint16_t(coverageAt));
        put16(out, 4, valueFormat);
        put16(out, 8, uint16_t(count));
        size_t at = kHeader + 2 * count;
        for (size_t i = begin; i < end; ++i) {
            put16(out, kHeader + 2 * (i - begin), uint16_t(at));
            put16(out, at, uint16_t(sets[i].count));
            at += 2;
            Position pair = sets[i].begin;
            for (size_t p = 0; p < sets[i].count; ++p, ++pair) {
                put16(out, at, pair->first.second);
                put16(out, at + 2, uint16_t(Clamped(pair->second[0])));
                at += 4;
            }
        }
        put16(out, at, 1);
        put16(out, at + 2, uint16_t(count));
        at += 4;
        for (size_t i = begin; i < end; ++i, at += 2)
            put16(out, at, sets[i].first);
        subtables.push_back(std::move(bytes));
        begin = end;
    }
    return subtables;
}

template <class Visit>
void VisitChanges(const KeyChanges& changes, Visit&& visit)
{
    for (const KeyChange& change : changes)
        visit(change.key, change.value, change.held);
}

class EditPlanner {
public:
    // `checks`: what the source's check found of its subtables, asked
    // again at every plan of the table.
    EditPlanner(const QByteArray& source, const ReadBudget& whole, uint32_t numGlyphs, GposSubtableChecks& checks)
        : m_gpos(source, whole), m_numGlyphs(numGlyphs), m_checks(checks)
    {
        m_plan.patched = source;
    }

    // `changes`: what VisitChanges walks, key by key in key order.
    template <class Changes>
    void PlanValues(TagPlan& tag, const Changes& changes, const std::map<PairKey, FieldMask>& masks = {})
    {
        std::vector<std::vector<uint16_t>> systems;
        std::set<uint16_t> featureSet;
        std::map<uint16_t, std::vector<uint16_t>> featureLookups;
        // Each lookup's subtables, found once for every key asked of them,
        // and whether any covers the first glyph last asked: a lookup none
        // of whose subtables covers it holds no key of it.
        struct LookupReach {
            uint16_t lookup = 0;
            const std::vector<IndexedSubtable>* subtables = nullptr;
            uint32_t askedGlyph = 0x10000;
            bool covers = false;
        };
        std::vector<LookupReach> lookupSubtables;
        bool found = false;
        // What the tag's language systems name, found at the first change.
        const auto find = [&] {
            found = true;
            systems = m_gpos.SystemsOf(tag.tag);
            for (const auto& features : systems)
                featureSet.insert(features.begin(), features.end());
            std::set<uint16_t> lookupSet;
            for (uint16_t feature : featureSet) {
                featureLookups[feature] = m_gpos.LookupsOf(feature);
                lookupSet.insert(featureLookups[feature].begin(), featureLookups[feature].end());
            }
            systems = DistinctSystems(systems, featureLookups);
            for (uint16_t lookup : lookupSet)
                lookupSubtables.push_back({lookup, &m_gpos.Subtables(lookup, tag.type)});
        };
        // A key no lookup holds goes into the lookup added for every feature
        // of the tag, whatever the language systems stack.
        AddedValues* addedEverywhere = nullptr;
        VisitChanges(changes, [&](PairKey key, const std::optional<Amount>& value, bool held) {
            if (!found)
                find();
            // What applies to the key in each lookup that holds it, and every
            // subtable that holds a record of it.
            std::map<uint16_t, Holder> first;
            std::vector<EditPlace> all;
            for (LookupReach& reach : lookupSubtables) {
                if (reach.askedGlyph != key.first) {
                    reach.askedGlyph = key.first;
                    reach.covers = std::any_of(
                        reach.subtables->begin(), reach.subtables->end(),
                        [&](const IndexedSubtable& subtable) { return CoveredAt(subtable, key.first).has_value(); });
                }
                if (!reach.covers)
                    continue;
                if (std::optional<Holder> holder = HolderIn(tag, reach.lookup, *reach.subtables, key, all))
                    first.emplace(reach.lookup, *holder);
            }
            if (first.empty() && all.empty()) {
                if (!value)
                    return;
                if (!addedEverywhere)
                    addedEverywhere = &tag.added[m_groups[GroupOf(tag, std::vector<uint16_t>(featureSet.begin(),
                                                                                             featureSet.end()))
                                                          - kAddedLookupBase]];
                SetAdded(*addedEverywhere, key, *value);
                return;
            }
            const auto masked = masks.find(key);
            m_masks[{tag.tag, key}] = masked == masks.end() ? FieldMask{true, !tag.pairs} : masked->second;
            if (!value) {
                for (const EditPlace& place : all)
                    Edit(tag, place, key, std::nullopt);
                return;
            }
            // A pair the store held changes where the font holds it; the
            // language systems that kept it apart keep it so. A pair new to
            // the store goes to every one, and so does a glyph's value, so
            // that every script shows what was typed.
            std::vector<uint16_t> needing;
            for (uint16_t feature : tag.pairs && held && !first.empty() ? std::set<uint16_t>{} : featureSet) {
                const std::vector<uint16_t>& lookups = featureLookups[feature];
                if (std::none_of(lookups.begin(), lookups.end(), [&](uint16_t l) { return first.contains(l); }))
                    needing.push_back(feature);
            }
            const bool everywhere = featureSet.empty();
            const uint32_t group = GroupOf(tag, needing);
            std::vector<std::vector<uint32_t>> constraints;
            for (const auto& features : systems) {
                std::vector<uint32_t> variables;
                bool reachesAdded = false;
                for (uint16_t feature : features) {
                    for (uint16_t lookup : featureLookups[feature])
                        if (first.contains(lookup))
                            variables.push_back(lookup);
                    reachesAdded = reachesAdded || std::binary_search(needing.begin(), needing.end(), feature);
                }
                if (reachesAdded)
                    variables.push_back(group);
                std::sort(variables.begin(), variables.end());
                variables.erase(std::unique(variables.begin(), variables.end()), variables.end());
                constraints.push_back(std::move(variables));
            }
            std::map<uint32_t, Amount> settled = SettleStacking(constraints, *value);
            if (everywhere || (!needing.empty() && !settled.contains(group)))
                settled[group] = *value;
            for (const auto& [variable, amount] : settled) {
                if (variable >= kAddedLookupBase) {
                    SetAdded(tag.added[m_groups[variable - kAddedLookupBase]], key, amount);
                    continue;
                }
                const Holder& holder = first.at(uint16_t(variable));
                const FieldMask& mask = m_masks[{tag.tag, key}];
                // A pair no record held gets one even where a class gives
                // it the typed value already: the pair stays a pair.
                if ((mask[0] && holder.current[0] != amount[0]) || (mask[1] && holder.current[1] != amount[1])
                    || (holder.classes && all.empty())) {
                    const EditPlace place{tag.tag, uint16_t(variable), holder.position};
                    if (holder.classes)
                        InsertBeforeClass(tag, place, key, amount);
                    else
                        Edit(tag, place, key, amount);
                }
            }
        });
    }

    // The added lookup's pairs, with a pair at 0 for every pair the store
    // holds that an added class gives a value: the lookup's pair subtables
    // come before its class subtables, so the class adds nothing to a pair
    // other lookups kern, as the pair wins over its class.
    static std::map<PairKey, Amount> WithHeldPairsBeforeClasses(const TagPlan& tag, const AddedValues& values)
    {
        std::map<PairKey, Amount> withHeld(values.begin(), values.end());
        for (const KerningClassPairValues& classes : tag.addedClasses) {
            const std::set<uint16_t> covered(classes.coverage.begin(), classes.coverage.end());
            const auto classValues = ClassValues(classes);
            for (const PairKey& key : tag.heldPairs) {
                if (!covered.contains(key.first))
                    continue;
                const auto value = classValues.find(
                    {ClassInRanges(classes.firstClasses, key.first), ClassInRanges(classes.secondClasses, key.second)});
                if (value != classValues.end() && value->second != 0)
                    withHeld.emplace(key, Amount{0, 0});
            }
        }
        return withHeld;
    }

    // A class set edited where it lies that now applies to a pair the store
    // holds as a pair (its first glyph newly covered, or a pair its classes
    // gave nothing as read and kern now) leaves the pair as its lookup gave
    // it, or as typed in this edit: it goes into a pair subtable just before
    // the class subtable, its record as the lookup's later pair record held
    // it (placements and the second glyph's record included; a zero record
    // without one). A pair a subtable before the class holds is left to its
    // records.
    void KeepHeldPairsBeforeClass(const TagPlan& tag, size_t position, const KerningClassPairValues& before,
                                  const KerningClassPairValues& now)
    {
        const std::set<uint16_t> was(before.coverage.begin(), before.coverage.end());
        const std::set<uint16_t> is(now.coverage.begin(), now.coverage.end());
        std::optional<uint16_t> lookup;
        for (const auto& features : m_gpos.SystemsOf(tag.tag)) {
            for (uint16_t feature : features) {
                for (uint16_t index : m_gpos.LookupsOf(feature)) {
                    const auto& subtables = m_gpos.Subtables(index, tag.type);
                    if (std::any_of(subtables.begin(), subtables.end(),
                                    [&](const IndexedSubtable& subtable) { return subtable.position == position; }))
                        lookup = index;
                }
            }
        }
        if (!lookup)
            return;
        const auto placed = m_inserted.find({tag.tag, *lookup, position});
        for (const PairKey& key : tag.heldPairs) {
            if (!is.contains(key.first) || (placed != m_inserted.end() && placed->second.contains(key)))
                continue;
            const bool newlyCovered = !was.contains(key.first);
            if (!newlyCovered && (ClassSetValue(before, key) != 0 || ClassSetValue(now, key) == 0))
                continue;
            bool reached = false;
            bool heldBefore = false;
            std::optional<size_t> later;
            for (const IndexedSubtable& subtable : m_gpos.Subtables(*lookup, tag.type)) {
                if (subtable.position == position) {
                    reached = true;
                    continue;
                }
                if (subtable.OfClasses() || !Holds(tag, subtable, key))
                    continue;
                heldBefore = !reached;
                if (reached)
                    later = subtable.position;
                break;
            }
            if (heldBefore)
                continue;
            // Covered as read, the class shadowed any later record: the
            // lookup gave the pair nothing.
            if (!newlyCovered)
                later.reset();
            GposRawPair record;
            record.second = key.second;
            Amount value{0, 0};
            if (later) {
                std::tie(record.first, record.secondValue) = RawPairRecord(tag, *later, *lookup, key);
                value = CurrentAmount(tag, *later, *lookup, key);
                const auto edits = m_edits.find({tag.tag, *lookup, *later});
                if (edits != m_edits.end()) {
                    const auto edit = edits->second.values.find(key);
                    if (edit != edits->second.values.end() && edit->second)
                        value = *edit->second;
                }
            }
            InsertBefore(tag, {tag.tag, *lookup, position}, key, value);
            m_insertedRecords[{tag.tag, *lookup, position}][key] = std::move(record);
        }
    }

    // The advance a class set gives a pair whose first glyph it covers, 0
    // where it gives none.
    static int32_t ClassSetValue(const KerningClassPairValues& classes, PairKey key)
    {
        const uint16_t first = ClassInRanges(classes.firstClasses, key.first);
        const uint16_t second =
            ClassInRanges(classes.sameClasses ? classes.firstClasses : classes.secondClasses, key.second);
        for (const ClassPairValues& value : classes.values) {
            if (value.firstClass == first && value.secondClass == second)
                return value.value;
        }
        return 0;
    }

    // A pair typed where a class applies goes just before the class with
    // the class's record (placements, the second glyph's record, the other
    // advance), but for the typed field.
    void InsertBeforeClass(const TagPlan& tag, EditPlace place, PairKey key, Amount amount)
    {
        InsertBefore(tag, place, key, amount);
        auto& records = m_insertedRecords[place];
        if (records.contains(key))
            return;
        for (const IndexedSubtable& subtable : m_gpos.Subtables(place.lookup, tag.type)) {
            if (subtable.position != place.position || !subtable.OfClasses())
                continue;
            if (std::optional<GposRawPair> record = ClassRecord(subtable, key))
                records.emplace(key, std::move(*record));
        }
    }

    // The record a class subtable gives the pair, as read.
    std::optional<GposRawPair> ClassRecord(const IndexedSubtable& subtable, PairKey key)
    {
        try {
            const ByteReader& table = m_gpos.table();
            const uint16_t class1 = ClassOf(table, subtable.classDef1, key.first);
            const uint16_t class2 = ClassOf(table, subtable.classDef2, key.second);
            if (class1 >= subtable.class1Count || class2 >= subtable.class2Count)
                return std::nullopt;
            const size_t recordSize = ValueRecordSize(subtable.valueFormat) + ValueRecordSize(subtable.valueFormat2);
            ByteReader in = ReaderAt(
                table, subtable.records + (size_t(class1) * subtable.class2Count + class2) * recordSize);
            GposRawPair record;
            record.second = key.second;
            record.first = ReadRawValue(table, subtable.position, in, subtable.valueFormat, m_gpos.budget());
            record.secondValue = ReadRawValue(table, subtable.position, in, subtable.valueFormat2, m_gpos.budget());
            return record;
        } catch (const ReadBudgetExceeded&) {
            throw;
        } catch (const ByteReadError&) {
            return std::nullopt;
        }
    }

    // Both value records of the pair's record in the pair subtable at
    // `position`, as read.
    std::pair<GposRawValue, GposRawValue> RawPairRecord(const TagPlan& tag, size_t position, uint16_t lookup,
                                                        PairKey key)
    {
        for (const IndexedSubtable& subtable : m_gpos.Subtables(lookup, tag.type)) {
            if (subtable.position != position)
                continue;
            const std::optional<size_t> record = RecordOf(tag, subtable, key);
            if (!record)
                break;
            try {
                // A pair record's device offsets count from its pair set.
                const size_t setAt =
                    position + m_gpos.table().u16At(subtable.records + 2 * size_t(*CoveredAt(subtable, key.first)));
                ByteReader in = ReaderAt(m_gpos.table(), *record);
                GposRawValue first = ReadRawValue(m_gpos.table(), setAt, in, subtable.valueFormat, m_gpos.budget());
                GposRawValue second = ReadRawValue(m_gpos.table(), setAt, in, subtable.valueFormat2, m_gpos.budget());
                return {std::move(first), std::move(second)};
            } catch (const ByteReadError&) {
                break;
            }
        }
        return {};
    }

    // The pairs going just before a class subtable, those kept from a later
    // record with its whole record, the others with the store's field alone.
    static std::optional<std::vector<QByteArray>> EncodeInsertedRecords(const TagPlan& tag,
                                                                       const std::map<PairKey, Amount>& values,
                                                                       const std::map<PairKey, GposRawPair>& records)
    {
        GposRawPairFormat1 subtable;
        const unsigned bit = tag.bits[0];
        subtable.valueFormat1 = uint16_t(1u << bit);
        for (const auto& [key, amount] : values) {
            GposRawPair pair;
            pair.second = key.second;
            if (const auto kept = records.find(key); kept != records.end())
                pair = kept->second;
            pair.first.fields[bit] = Clamped(amount[0]);
            subtable.valueFormat1 |= RawValueFormat(pair.first);
            subtable.valueFormat2 |= RawValueFormat(pair.secondValue);
            if (subtable.sets.empty() || subtable.sets.back().first != key.first)
                subtable.sets.push_back({key.first, {}});
            subtable.sets.back().pairs.push_back(std::move(pair));
        }
        return EncodePairFormat1(std::move(subtable));
    }

    // Class sets of the store's feature, each matched to the class subtable
    // it was read from: a set the store no longer holds takes its subtable
    // out, a set changed is written into its own subtable, and a set of no
    // subtable of the feature is added.
    bool PlanClasses(TagPlan& tag, const std::vector<KerningClassPairValues>& before,
                     const std::vector<KerningClassPairValues>& now)
    {
        if (before == now)
            return true;
        const std::set<size_t> subtables = ClassSubtables(tag.tag);
        std::map<size_t, const KerningClassPairValues*> read;
        for (const KerningClassPairValues& set : before) {
            if (set.source && subtables.contains(*set.source))
                read.emplace(*set.source, &set);
        }
        std::set<size_t> kept;
        for (const KerningClassPairValues& set : now) {
            const auto was = set.source ? read.find(*set.source) : read.end();
            if (was == read.end() || !kept.insert(was->first).second) {
                tag.addedClasses.push_back(set);
                continue;
            }
            if (*was->second == set)
                continue;
            std::optional<QByteArray> bytes = ReencodeClasses(tag, was->first, *was->second, set);
            if (!bytes)
                return false;
            ReplaceClasses(tag, was->first, {std::move(*bytes)});
            KeepHeldPairsBeforeClass(tag, was->first, *was->second, set);
        }
        for (const auto& [position, set] : read) {
            if (!kept.contains(position))
                ReplaceClasses(tag, position, {});
        }
        return true;
    }

    bool Finish(std::vector<TagPlan>& tags)
    {
        for (const auto& [place, edits] : m_edits) {
            if (!ApplyEdits(tags, place, edits))
                return false;
        }
        KeepReadableSets();
        for (const auto& [place, values] : m_inserted) {
            const TagPlan& tag = TagOf(tags, m_insertedTags.at(place));
            const auto records = m_insertedRecords.find(place);
            std::optional<std::vector<QByteArray>> subtables =
                records == m_insertedRecords.end() ? NewSubtables(tag, values)
                                                   : EncodeInsertedRecords(tag, values, records->second);
            if (!subtables)
                return false;
            if (Exclusive(tag, place))
                m_plan.insertedBefore[place.position] = std::move(*subtables);
            else
                Own(tag, place.lookup).insertedBefore[place.position] = std::move(*subtables);
        }
        for (auto& [key, own] : m_own)
            m_plan.ownEdits.push_back(std::move(own));
        for (TagPlan& tag : tags) {
            if (!tag.addedClasses.empty()) {
                const std::vector<std::vector<uint16_t>> systems = m_gpos.SystemsOf(tag.tag);
                std::set<uint16_t> features;
                for (const auto& named : systems)
                    features.insert(named.begin(), named.end());
                tag.added[std::vector<uint16_t>(features.begin(), features.end())];
            }
            for (const auto& [features, values] : tag.added) {
                const bool allFeatures = features == AllFeatures(tag.tag);
                // Held pairs go in beside the added pairs only where a class is added.
                std::optional<std::vector<QByteArray>> subtables =
                    allFeatures && !tag.addedClasses.empty()
                        ? NewSubtables(tag, WithHeldPairsBeforeClasses(tag, values))
                        : NewSubtables(tag, values);
                if (!subtables)
                    return false;
                if (allFeatures) {
                    for (const KerningClassPairValues& classes : tag.addedClasses) {
                        std::optional<QByteArray> bytes = NewClassSubtable(tag, classes);
                        if (!bytes)
                            return false;
                        subtables->push_back(std::move(*bytes));
                    }
                }
                if (!subtables->empty())
                    m_plan.added.push_back({tag.tag, tag.type, features, std::move(*subtables)});
            }
        }
        return true;
    }

    GposLookupEditPlan TakePlan() { return std::move(m_plan); }

private:
    uint32_t GroupOf(const TagPlan& tag, const std::vector<uint16_t>& features)
    {
        const auto key = std::make_pair(tag.tag, features);
        const auto at = m_groupIds.find(key);
        if (at != m_groupIds.end())
            return at->second;
        const uint32_t id = kAddedLookupBase + uint32_t(m_groups.size());
        m_groups.push_back(features);
        m_groupIds.emplace(key, id);
        return id;
    }

    std::vector<uint16_t> AllFeatures(uint32_t tag) const
    {
        std::set<uint16_t> features;
        for (const auto& named : m_gpos.SystemsOf(tag))
            features.insert(named.begin(), named.end());
        return std::vector<uint16_t>(features.begin(), features.end());
    }

    std::optional<size_t> RecordOf(const TagPlan& tag, const IndexedSubtable& subtable, PairKey key) const
    {
        return tag.pairs ? FindPairRecord(m_gpos.table(), subtable, key.first, key.second)
                         : FindSingleRecord(subtable, key.first);
    }

    bool Holds(const TagPlan& tag, const IndexedSubtable& subtable, PairKey key) const
    {
        return RecordOf(tag, subtable, key).has_value();
    }

    Amount CurrentAmount(const TagPlan& tag, size_t position, uint16_t lookup, PairKey key)
    {
        for (const IndexedSubtable& subtable : m_gpos.Subtables(lookup, tag.type)) {
            if (subtable.position != position)
                continue;
            const std::optional<size_t> record = RecordOf(tag, subtable, key);
            const std::array<int, 4> offsets = FieldOffsets(subtable.valueFormat);
            Amount amount{0, 0};
            for (size_t i = 0; i < (tag.pairs ? 1u : 2u); ++i) {
                const int offset = offsets[tag.bits[i]];
                if (record && offset >= 0)
                    amount[i] = int16_t(m_gpos.table().u16At(*record + size_t(offset)));
            }
            return amount;
        }
        return Amount{0, 0};
    }

    // The subtable that applies to the key in the lookup, when the lookup
    // holds it: a record of it, or a class subtable giving it a value (or
    // shadowing a record of it that comes later). Every subtable holding a
    // record of the key is added to `records`.
    std::optional<Holder> HolderIn(const TagPlan& tag, uint16_t lookup, const std::vector<IndexedSubtable>& subtables,
                                   PairKey key, std::vector<EditPlace>& records)
    {
        std::optional<Holder> applying;
        bool holdsRecord = false;
        for (const IndexedSubtable& subtable : subtables) {
            if (subtable.OfClasses()) {
                const std::optional<int16_t> value =
                    applying ? std::nullopt
                             : ClassPairValue(m_gpos.table(), subtable, key.first, key.second, tag.bits[0]);
                if (value)
                    applying = Holder{subtable.position, true, Amount{*value, 0}};
                continue;
            }
            if (!Holds(tag, subtable, key))
                continue;
            records.push_back({tag.tag, lookup, subtable.position});
            holdsRecord = true;
            if (!applying)
                applying = Holder{subtable.position, false, CurrentAmount(tag, subtable.position, lookup, key)};
        }
        if (!applying || (!holdsRecord && applying->current == Amount{0, 0}))
            return std::nullopt;
        return applying;
    }

    // The key's value goes into a pair subtable placed just before the class
    // subtable at `position`: the first subtable that applies wins, so the
    // class value no longer reaches the pair.
    void InsertBefore(const TagPlan& tag, EditPlace place, PairKey key, Amount value)
    {
        m_inserted[place][key] = value;
        m_insertedTags[place] = tag.tag;
    }

    void Edit(const TagPlan& tag, EditPlace place, PairKey key, std::optional<Amount> value)
    {
        SubtableEdits& edits = m_edits[place];
        edits.type = tag.type;
        edits.values[key] = value;
        m_editTags[place] = tag.tag;
        m_editedPositions.insert(place.position);
    }

    // Patches the values in place where the subtable has their fields, no
    // record goes, and the bytes are the lookup's alone (its pair sets named
    // once, in glyph order, as a shaper's search needs); re-encodes it
    // otherwise.
    bool ApplyEdits(const std::vector<TagPlan>& tags, EditPlace place, const SubtableEdits& edits)
    {
        const TagPlan& tag = TagOf(tags, m_editTags.at(place));
        // As indexed once for every lookup that names it.
        const std::vector<IndexedSubtable>& indexed = m_gpos.Subtables(place.lookup, tag.type);
        const auto subtable = std::find_if(indexed.begin(), indexed.end(),
                                           [&](const IndexedSubtable& s) { return s.position == place.position; });
        if (subtable == indexed.end())
            return true;
        const std::array<int, 4> offsets = FieldOffsets(subtable->valueFormat);
        const size_t fields = tag.pairs ? 1 : 2;
        const bool exclusive = Exclusive(tag, place);
        bool patchable = exclusive
                         && !(tag.type == kEditSinglePos && subtable->format == 1 && subtable->coverage->size() > 1)
                         && !(tag.pairs && HasSetsOutside(place.position));
        for (const auto& [key, value] : edits.values) {
            const FieldMask& mask = m_masks[{tag.tag, key}];
            for (size_t i = 0; i < fields && value; ++i)
                patchable = patchable && (!mask[i] || offsets[tag.bits[i]] >= 0 || (*value)[i] == 0);
            patchable = patchable && value.has_value() && (!tag.pairs || PairSetPatchable(*subtable, key.first));
        }
        if (patchable) {
            for (const auto& [key, value] : edits.values) {
                const std::optional<size_t> record = RecordOf(tag, *subtable, key);
                const FieldMask& mask = m_masks[{tag.tag, key}];
                for (size_t i = 0; i < fields && record; ++i) {
                    const int offset = offsets[tag.bits[i]];
                    if (offset >= 0 && mask[i])
                        PatchS16(*record + size_t(offset), Clamped((*value)[i]));
                }
            }
            m_plan.patchedSubtables.insert(place.position);
            return true;
        }
        auto cached = m_reencoded.find({place.position, tag.tag, edits.values});
        if (cached == m_reencoded.end()) {
            std::optional<std::vector<QByteArray>> bytes;
            try {
                bytes = tag.pairs ? ReencodePairs(tag, place.position, edits)
                                  : ReencodeSingles(tag, place.position, edits);
            } catch (const ReadBudgetExceeded&) {
                throw;
            } catch (const ByteReadError&) {
                return true; // it was indexed whole; a part outside the table keeps it as it is
            }
            if (!bytes)
                return false;
            cached = m_reencoded.emplace(std::make_tuple(place.position, tag.tag, edits.values), std::move(*bytes)).first;
        }
        if (exclusive)
            m_plan.replaced[place.position] = cached->second;
        else
            Own(tag, place.lookup).replaced[place.position] = cached->second;
        return true;
    }

    static const TagPlan& TagOf(const std::vector<TagPlan>& tags, uint32_t tag)
    {
        return *std::find_if(tags.begin(), tags.end(), [&](const TagPlan& t) { return t.tag == tag; });
    }

    // Whether the subtable's bytes are the lookup's alone, and the lookup's
    // the tag's alone: an edit there changes no other owner.
    bool Exclusive(const TagPlan& tag, EditPlace place)
    {
        return m_gpos.NamersOf(place.position) == 1 && m_gpos.OwnedAlone(tag.tag, place.lookup);
    }

    // The edits of the lookup for the tag alone: in the lookup itself where
    // its bytes are the tag's, else in a copy the tag's features name.
    GposLookupOwnEdit& Own(const TagPlan& tag, uint16_t lookup)
    {
        const auto key = std::make_pair(tag.tag, lookup);
        auto own = m_own.find(key);
        if (own == m_own.end()) {
            GposLookupOwnEdit edit;
            edit.lookup = lookup;
            if (!m_gpos.OwnedAlone(tag.tag, lookup))
                edit.copyFor = m_gpos.FeaturesNaming(tag.tag, lookup);
            own = m_own.emplace(key, std::move(edit)).first;
        }
        return own->second;
    }

    // Replaces the class subtable at `position` in every lookup of the tag
    // that names it, for the tag alone where its bytes are shared.
    void ReplaceClasses(const TagPlan& tag, size_t position, std::vector<QByteArray> bytes)
    {
        std::set<uint16_t> lookups;
        for (size_t f = 0; f < m_gpos.lists().features.size() && f < m_gpos.lists().featureRecords.size(); ++f) {
            if (m_gpos.lists().featureRecords[f].tag != tag.tag)
                continue;
            for (uint16_t lookup : m_gpos.lists().features[f].lookupListIndices) {
                if (!m_gpos.HasLookup(lookup))
                    continue;
                const auto real = m_gpos.RealSubtables(lookup);
                if (std::any_of(real.begin(), real.end(), [&](RealSubtable r) { return r.position == position; }))
                    lookups.insert(lookup);
            }
        }
        if (lookups.size() == 1 && Exclusive(tag, {tag.tag, *lookups.begin(), position})) {
            m_plan.replaced[position] = std::move(bytes);
            return;
        }
        for (uint16_t lookup : lookups)
            Own(tag, lookup).replaced[position] = bytes;
    }

    // Whether the pair set of the first glyph can be patched where it lies:
    // no other first glyph or subtable names it, and its pairs are in glyph
    // order.
    bool PairSetPatchable(const IndexedSubtable& subtable, uint16_t first)
    {
        const std::optional<uint32_t> index = CoveredAt(subtable, first);
        if (subtable.format != 1 || !index)
            return true;
        try {
            const ByteReader& table = m_gpos.table();
            const size_t setAt = subtable.position + table.u16At(subtable.records + 2 * size_t(*index));
            if (m_gpos.PairSetUses(setAt) != 1)
                return false;
            const size_t recordSize = 2 + ValueRecordSize(subtable.valueFormat) + ValueRecordSize(subtable.valueFormat2);
            const uint16_t count = table.u16At(setAt);
            for (uint16_t i = 1; i < count; ++i) {
                if (table.u16At(setAt + 2 + i * recordSize) <= table.u16At(setAt + 2 + (i - 1) * recordSize))
                    return false;
            }
        } catch (const ByteReadError&) {
            return false;
        }
        return true;
    }

    // Whether some pair set of the pair subtable lies outside the table
    // while the rest of it reads.
    bool HasSetsOutside(size_t position) const
    {
        // The check reads a pair set many subtables share once: reading
        // each subtable's sets here would pay for it at every name.
        if (m_checks.Readable(kEditPairPos, position) || AllSetsInside(position))
            return false;
        bool setsLeftOut = false;
        try {
            ReadRawPairFormat1(m_gpos.table(), position, &setsLeftOut, &m_gpos.budget());
        } catch (const ReadBudgetExceeded&) {
            throw;
        } catch (const ByteReadError&) {
            return false;
        }
        return setsLeftOut;
    }

    // Whether every pair set of the pair subtable, records and all, lies
    // inside the table, told from its counts alone; false where that takes
    // reading its device tables, or where the subtable itself cannot be read.
    bool AllSetsInside(size_t position) const
    {
        const ByteReader& table = m_gpos.table();
        try {
            ByteReader in = ReaderAt(table, position);
            in.skip(4);
            const uint16_t format1 = in.u16();
            const uint16_t format2 = in.u16();
            if ((format1 | format2) & 0xFF00 || (format1 | format2) & 0xF0)
                return false;
            const size_t recordSize = 2 + ValueRecordSize(format1) + ValueRecordSize(format2);
            const uint16_t count = in.u16();
            for (uint16_t i = 0; i < count; ++i) {
                const size_t setAt = position + in.u16();
                if (setAt + 2 > table.size()
                    || setAt + 2 + size_t(table.u16At(setAt)) * recordSize > table.size())
                    return false;
            }
        } catch (const ByteReadError&) {
            return false;
        }
        return true;
    }

    // A pair subtable no edit touched whose pair set lies outside the table
    // keeps its readable pairs: it is written anew without that set.
    void KeepReadableSets()
    {
        for (size_t lookup = 0; lookup < m_gpos.lists().lookups.size(); ++lookup) {
            if (!m_gpos.HasLookup(uint16_t(lookup)))
                continue;
            for (const IndexedSubtable& subtable : m_gpos.Subtables(uint16_t(lookup), kEditPairPos)) {
                if (subtable.format != 1 || m_plan.replaced.contains(subtable.position)
                    || m_editedPositions.contains(subtable.position) || !HasSetsOutside(subtable.position))
                    continue;
                bool setsLeftOut = false;
                std::optional<std::vector<QByteArray>> bytes =
                    EncodePairFormat1(ReadRawPairFormat1(m_gpos.table(), subtable.position, &setsLeftOut, &m_gpos.budget()));
                if (bytes)
                    m_plan.replaced[subtable.position] = std::move(*bytes);
            }
        }
    }

    void PatchS16(size_t at, int16_t value)
    {
        m_plan.patched[qsizetype(at)] = char(uint16_t(value) >> 8);
        m_plan.patched[qsizetype(at + 1)] = char(uint16_t(value) & 0xFF);
    }

    std::optional<std::vector<QByteArray>> ReencodePairs(const TagPlan& tag, size_t position,
                                                         const SubtableEdits& edits)
    {
        bool setsLeftOut = false;
        GposRawPairFormat1 subtable = ReadRawPairFormat1(m_gpos.table(), position, &setsLeftOut, &m_gpos.budget());
        const unsigned bit = tag.bits[0];
        for (GposRawPairSet& set : subtable.sets) {
            // A set no edit reaches is left alone, shared as it was read.
            const auto firstEdit = edits.values.lower_bound(PairKey{set.first, 0});
            if (firstEdit == edits.values.end() || firstEdit->first.first != set.first)
                continue;
            bool touched = false;
            for (auto pair = set.pairs.begin(); pair != set.pairs.end();) {
                const auto edit = edits.values.find({set.first, pair->second});
                if (edit == edits.values.end()) {
                    ++pair;
                    continue;
                }
                touched = true;
                // A removal takes the store's field; the record stays while
                // it moves anything else.
                const int16_t value = edit->second ? Clamped((*edit->second)[0]) : int16_t(0);
                pair->first.fields[bit] = value;
                if (!edit->second)
                    pair->first.devices[bit].clear();
                if (!edit->second && MovesNothing(pair->first) && MovesNothing(pair->secondValue)) {
                    pair = set.pairs.erase(pair);
                    continue;
                }
                if (value != 0)
                    subtable.valueFormat1 |= uint16_t(1u << bit);
                ++pair;
            }
            // A set the edit touches is written in glyph order, where a
            // shaper's search finds its pairs; the others stay as read.
            if (touched)
                std::stable_sort(set.pairs.begin(), set.pairs.end(),
                                 [](const GposRawPair& a, const GposRawPair& b) { return a.second < b.second; });
        }
        // A subtable left without pairs stays, empty, in its place.
        std::erase_if(subtable.sets, [](const GposRawPairSet& set) { return set.pairs.empty(); });
        return EncodePairFormat1(std::move(subtable));
    }

    std::optional<std::vector<QByteArray>> ReencodeSingles(const TagPlan& tag, size_t position,
                                                           const SubtableEdits& edits)
    {
        GposRawSinglePos subtable = ReadRawSinglePos(m_gpos.table(), position, &m_gpos.budget());
        std::vector<GposRawSingle> kept;
        for (GposRawSingle& entry : subtable.entries) {
            const auto edit = edits.values.find({entry.glyph, 0});
            if (edit != edits.values.end() && !edit->second) {
                // The entry stays while it moves anything besides the store's fields.
                for (unsigned bit : tag.bits) {
                    entry.value.fields[bit] = 0;
                    entry.value.devices[bit].clear();
                }
                if (!MovesNothing(entry.value))
                    kept.push_back(std::move(entry));
                continue;
            }
            if (edit != edits.values.end()) {
                const FieldMask& mask = m_masks[{tag.tag, edit->first}];
                for (size_t i = 0; i < 2; ++i) {
                    if (!mask[i])
                        continue;
                    entry.value.fields[tag.bits[i]] = Clamped((*edit->second)[i]);
                    if (entry.value.fields[tag.bits[i]] != 0)
                        subtable.valueFormat |= uint16_t(1u << tag.bits[i]);
                }
            }
            kept.push_back(std::move(entry));
        }
        subtable.entries = std::move(kept);
        return EncodeSinglePos(std::move(subtable));
    }

    // Where the class subtables of the store's feature lie: what a set read
    // from the feature names as its source.
    std::set<size_t> ClassSubtables(uint32_t tag) const
    {
        const LayoutLists& lists = m_gpos.lists();
        std::set<size_t> positions;
        ForEachFeatureSubtable(lists, FindStoreFeature(lists, tag), [&](uint16_t type, size_t position) {
            try {
                if (type == kEditExtensionPos) {
                    ByteReader in = ReaderAt(m_gpos.table(), position);
                    if (in.u16() != 1)
                        return true;
                    type = in.u16();
                    position += in.u32();
                }
                if (type == kEditPairPos && m_gpos.table().u16At(position) == 2)
                    positions.insert(position);
            } catch (const ByteReadError&) {
                // Nothing was read from it: no set names it.
            }
            return true;
        });
        return positions;
    }

    static std::map<std::pair<uint16_t, uint16_t>, int16_t> ClassValues(const KerningClassPairValues& classes)
    {
        std::map<std::pair<uint16_t, uint16_t>, int16_t> values;
        for (const ClassPairValues& value : classes.values)
            values[{value.firstClass, value.secondClass}] = value.value;
        return values;
    }

    static std::pair<uint16_t, uint16_t> ClassCounts(const KerningClassPairValues& classes)
    {
        uint32_t first = 0, second = 0;
        for (const OTL_ClassRangeRecord& range : classes.firstClasses)
            first = std::max<uint32_t>(first, range.classValue);
        for (const OTL_ClassRangeRecord& range : classes.sameClasses ? classes.firstClasses : classes.secondClasses)
            second = std::max<uint32_t>(second, range.classValue);
        for (const ClassPairValues& value : classes.values) {
            first = std::max<uint32_t>(first, value.firstClass);
            second = std::max<uint32_t>(second, value.secondClass);
        }
        return {uint16_t(std::min<uint32_t>(first + 1, 0xFFFF)), uint16_t(std::min<uint32_t>(second + 1, 0xFFFF))};
    }

    // The class records of the set's classes, zero but for its values.
    // Nothing where they would not fit a subtable's 16-bit offsets: a class
    // number the glyphs name past the records (a damaged font's) would ask
    // for billions of them.
    static std::optional<GposRawPairFormat2> FreshClassRecords(const TagPlan& tag,
                                                               const KerningClassPairValues& classes,
                                                               GposRawPairFormat2 records)
    {
        constexpr size_t kClassRecordsAt = 16;
        std::tie(records.class1Count, records.class2Count) = ClassCounts(classes);
        records.valueFormat1 |= uint16_t(1u << tag.bits[0]);
        const size_t count = size_t(records.class1Count) * records.class2Count;
        if (count * (ValueRecordSize(records.valueFormat1) + ValueRecordSize(records.valueFormat2))
            > 0xFFFF - kClassRecordsAt)
            return std::nullopt;
        records.records.assign(count, {});
        for (const auto& [classes2, value] : ClassValues(classes))
            records.records[size_t(classes2.first) * records.class2Count + classes2.second].first.fields[tag.bits[0]] =
                value;
        return records;
    }

    // The class a class range list gives the glyph, 0 where it names none.
    static uint16_t ClassInRanges(const std::vector<OTL_ClassRangeRecord>& ranges, uint16_t glyph)
    {
        for (const OTL_ClassRangeRecord& range : ranges) {
            if (glyph >= range.start && glyph <= range.end)
                return range.classValue;
        }
        return 0;
    }

    // One glyph of each class of the list's classes, and of class 0 (a
    // glyph of `coverage` it does not name, or none).
    static std::map<uint16_t, uint16_t> GlyphOfEachClass(const std::vector<OTL_ClassRangeRecord>& ranges,
                                                         const std::vector<uint16_t>& coverage)
    {
        std::map<uint16_t, uint16_t> glyphs;
        for (const OTL_ClassRangeRecord& range : ranges)
            glyphs.emplace(range.classValue, range.start);
        for (uint16_t glyph : coverage) {
            if (ClassInRanges(ranges, glyph) == 0) {
                glyphs.emplace(0, glyph);
                break;
            }
        }
        return glyphs;
    }

    // A class set renumbered (a group added, classes numbered compactly)
    // keeps what the font's records held beside the stored advance:
    // placements, the second glyph's record, device tables, each found by a
    // glyph of its classes in the set as read. The stored advance stays as
    // `fresh` has it.
    static void CarryClassRecords(const KerningClassPairValues& before, const KerningClassPairValues& now,
                                  const GposRawPairFormat2& read, GposRawPairFormat2& fresh, unsigned bit)
    {
        if (read.records.empty())
            return;
        const std::set<uint16_t> wasCovered(before.coverage.begin(), before.coverage.end());
        const std::map<uint16_t, uint16_t> firsts = GlyphOfEachClass(now.firstClasses, now.coverage);
        std::map<uint16_t, uint16_t> seconds = GlyphOfEachClass(now.secondClasses, {});
        for (const auto& [class1, first] : firsts) {
            if (!wasCovered.contains(first) || class1 >= fresh.class1Count)
                continue;
            const uint16_t old1 = ClassInRanges(before.firstClasses, first);
            for (uint16_t class2 = 0; class2 < fresh.class2Count; ++class2) {
                // Class 0 of the second glyphs stays class 0.
                const auto second = seconds.find(class2);
                if (class2 != 0 && second == seconds.end())
                    continue;
                const uint16_t old2 = class2 == 0 ? 0 : ClassInRanges(before.secondClasses, second->second);
                if (class2 != 0 && old2 == 0)
                    continue;
                if (old1 >= read.class1Count || old2 >= read.class2Count)
                    continue;
                auto& record = fresh.records[size_t(class1) * fresh.class2Count + class2];
                const int16_t stored = record.first.fields[bit];
                record = read.records[size_t(old1) * read.class2Count + old2];
                record.first.fields[bit] = stored;
            }
        }
    }

    std::optional<QByteArray> ReencodeClasses(const TagPlan& tag, size_t position, const KerningClassPairValues& before,
                                              const KerningClassPairValues& now) const
    {
        GposRawPairFormat2 records;
        try {
            records = ReadRawPairFormat2(m_gpos.table(), position, &m_gpos.budget());
        } catch (const ReadBudgetExceeded&) {
            throw;
        } catch (const ByteReadError&) {
            records = {};
        }
        const bool sameDefinitions = before.coverage == now.coverage && before.firstClasses == now.firstClasses
                                     && before.secondClasses == now.secondClasses
                                     && before.sameClasses == now.sameClasses;
        const auto counts = ClassCounts(now);
        if (!sameDefinitions || counts.first > records.class1Count || counts.second > records.class2Count
            || records.records.empty()) {
            GposRawPairFormat2 empty;
            empty.valueFormat1 = records.valueFormat1;
            empty.valueFormat2 = records.valueFormat2;
            std::optional<GposRawPairFormat2> fresh = FreshClassRecords(tag, now, empty);
            if (!fresh)
                return std::nullopt;
            CarryClassRecords(before, now, records, *fresh, tag.bits[0]);
            return EncodePairFormat2(now, *fresh);
        }
        const auto was = ClassValues(before);
        const auto is = ClassValues(now);
        const unsigned bit = tag.bits[0];
        for (const auto& [classes, value] : is) {
            const auto old = was.find(classes);
            if (old != was.end() && old->second == value)
                continue;
            records.records[size_t(classes.first) * records.class2Count + classes.second].first.fields[bit] = value;
            records.valueFormat1 |= uint16_t(1u << bit);
        }
        for (const auto& [classes, value] : was) {
            if (!is.contains(classes))
                records.records[size_t(classes.first) * records.class2Count + classes.second].first.fields[bit] = 0;
        }
        return EncodePairFormat2(now, records);
    }

    std::optional<QByteArray> NewClassSubtable(const TagPlan& tag, const KerningClassPairValues& classes) const
    {
        const std::optional<GposRawPairFormat2> records = FreshClassRecords(tag, classes, {});
        if (!records)
            return std::nullopt;
        return EncodePairFormat2(classes, *records);
    }

    // `values`: (key, amount) in key order, each key once.
    template <class KeyValues>
    std::optional<std::vector<QByteArray>> NewSubtables(const TagPlan& tag, const KeyValues& values)
    {
        if (values.empty())
            return std::vector<QByteArray>{};
        if (tag.pairs)
            return EncodeAddedPairs(uint16_t(1u << tag.bits[0]), values);
        GposRawSinglePos subtable;
        subtable.valueFormat = uint16_t((1u << tag.bits[0]) | (1u << tag.bits[1]));
        for (const auto& [key, amount] : values) {
            GposRawSingle entry;
            entry.glyph = key.first;
            entry.value.fields[tag.bits[0]] = Clamped(amount[0]);
            entry.value.fields[tag.bits[1]] = Clamped(amount[1]);
            subtable.entries.push_back(std::move(entry));
        }
        return EncodeSinglePos(std::move(subtable));
    }

    SourceGpos m_gpos;
    uint32_t m_numGlyphs = 0;
    GposSubtableChecks& m_checks;
    GposLookupEditPlan m_plan;
    std::map<EditPlace, SubtableEdits> m_edits;
    std::map<EditPlace, std::map<PairKey, Amount>> m_inserted;
    // Whole records of pairs kept before a class subtable, by its place.
    std::map<EditPlace, std::map<PairKey, GposRawPair>> m_insertedRecords;
    std::map<EditPlace, uint32_t> m_insertedTags;
    std::map<EditPlace, uint32_t> m_editTags;
    std::set<size_t> m_editedPositions;
    // Re-encoded subtables by their edits: lookups sharing a subtable that
    // take the same edits share one new form.
    std::map<std::tuple<size_t, uint32_t, std::map<PairKey, std::optional<Amount>>>, std::vector<QByteArray>> m_reencoded;
    // Edits of one lookup alone, by tag and lookup.
    std::map<std::pair<uint32_t, uint16_t>, GposLookupOwnEdit> m_own;
    std::map<std::pair<uint32_t, PairKey>, FieldMask> m_masks;
    std::vector<std::vector<uint16_t>> m_groups;
    std::map<std::pair<uint32_t, std::vector<uint16_t>>, uint32_t> m_groupIds;
};

// A store's pairs in key order, the first value of each key, as the pages
// show it.
std::vector<std::pair<PairKey, int16_t>> SortedPairValues(std::span<const GPOS_PairEntry> store)
{
    std::vector<std::pair<PairKey, int16_t>> values;
    size_t count = 0;
    for (const GPOS_PairEntry& entry : store)
        count += entry.pairs.size();
    values.reserve(count);
    for (const GPOS_PairEntry& entry : store)
        for (const GPOS_PairValue& pair : entry.pairs)
            values.push_back({{entry.first, pair.second}, pair.value});
    const auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (!std::is_sorted(values.begin(), values.end(), byKey))
        std::stable_sort(values.begin(), values.end(), byKey);
    values.erase(std::unique(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                 values.end());
    return values;
}

// A store's pairs in key order, the first value of each key, read where
// they lie when the store keeps them in order (as it does), sorted into a
// copy otherwise.
class PairCursor {
public:
    explicit PairCursor(std::span<const GPOS_PairEntry> store) : m_store(store)
    {
        if (!InKeyOrder(store)) {
            m_sorted = SortedPairValues(store);
            m_copied = true;
        }
        Settle();
    }

    bool Done() const { return m_copied ? m_at >= m_sorted.size() : m_entry >= m_store.size(); }
    PairKey Key() const
    {
        return m_copied ? m_sorted[m_at].first : PairKey{m_store[m_entry].first, m_store[m_entry].pairs[m_at].second};
    }
    int16_t Value() const { return m_copied ? m_sorted[m_at].second : m_store[m_entry].pairs[m_at].value; }

    // On to the next key: equal keys after the first are passed over.
    void Next()
    {
        if (m_copied) {
            ++m_at;
            return;
        }
        const PairKey key = Key();
        do {
            ++m_at;
            Settle();
        } while (!Done() && Key() == key);
    }

private:
    static bool InKeyOrder(std::span<const GPOS_PairEntry> store)
    {
        std::optional<PairKey> last;
        for (const GPOS_PairEntry& entry : store)
            for (const GPOS_PairValue& pair : entry.pairs) {
                const PairKey key{entry.first, pair.second};
                if (last && key < *last)
                    return false;
                last = key;
            }
        return true;
    }

    // Past entries without pairs.
    void Settle()
    {
        if (m_copied)
            return;
        while (m_entry < m_store.size() && m_at >= m_store[m_entry].pairs.size()) {
            ++m_entry;
            m_at = 0;
        }
    }

    std::span<const GPOS_PairEntry> m_store;
    std::vector<std::pair<PairKey, int16_t>> m_sorted;
    bool m_copied = false;
    size_t m_entry = 0;
    size_t m_at = 0;
};

// The changed pairs of two stores, walked in key order through both at
// once: a question asked at every key typed costs no more than the stores'
// length, and keeps no list of them.
struct PairChangeWalk {
    const std::vector<GPOS_PairEntry>& before;
    const std::vector<GPOS_PairEntry>& now;
};

template <class Visit>
void VisitPairChanges(std::span<const GPOS_PairEntry> before, std::span<const GPOS_PairEntry> now, Visit&& visit)
{
    PairCursor a(before);
    PairCursor b(now);
    while (!a.Done() || !b.Done()) {
        if (b.Done() || (!a.Done() && a.Key() < b.Key())) {
            visit(a.Key(), std::optional<Amount>(), true);
            a.Next();
        } else if (a.Done() || b.Key() < a.Key()) {
            visit(b.Key(), std::optional<Amount>(Amount{b.Value(), 0}), false);
            b.Next();
        } else {
            if (a.Value() != b.Value())
                visit(b.Key(), std::optional<Amount>(Amount{b.Value(), 0}), true);
            a.Next();
            b.Next();
        }
    }
}

// Whether each first glyph has one entry, in glyph order, as the stores
// keep them: then no key of one entry is a key of another.
bool OneEntryPerFirstGlyph(const std::vector<GPOS_PairEntry>& store)
{
    return std::adjacent_find(store.begin(), store.end(),
                              [](const GPOS_PairEntry& a, const GPOS_PairEntry& b) { return a.first >= b.first; })
           == store.end();
}

// A key typed changes one entry of a store that may hold millions of pairs:
// where both stores keep one entry per first glyph, entries alike in both
// are passed over whole and only those that differ are walked pair by pair.
template <class Visit>
void VisitChanges(const PairChangeWalk& walk, Visit&& visit)
{
    const std::vector<GPOS_PairEntry>& before = walk.before;
    const std::vector<GPOS_PairEntry>& now = walk.now;
    if (!OneEntryPerFirstGlyph(before) || !OneEntryPerFirstGlyph(now)) {
        VisitPairChanges(before, now, visit);
        return;
    }
    size_t a = 0;
    size_t b = 0;
    while (a < before.size() || b < now.size()) {
        if (b == now.size() || (a < before.size() && before[a].first < now[b].first)) {
            VisitPairChanges(std::span(before).subspan(a++, 1), {}, visit);
        } else if (a == before.size() || now[b].first < before[a].first) {
            VisitPairChanges({}, std::span(now).subspan(b++, 1), visit);
        } else {
            if (!(before[a] == now[b]))
                VisitPairChanges(std::span(before).subspan(a, 1), std::span(now).subspan(b, 1), visit);
            ++a;
            ++b;
        }
    }
}

KeyChanges SingleChanges(const std::vector<GPOS_SingleAdjustment>& before,
                         const std::vector<GPOS_SingleAdjustment>& now, std::map<PairKey, FieldMask>& masks)
{
    const std::map<uint16_t, Amount> was = SingleValues(before);
    KeyChanges changes;
    for (const auto& [glyph, value] : Changes(was, SingleValues(now))) {
        const auto old = was.find(glyph);
        changes.push_back({PairKey{glyph, 0}, value, old != was.end()});
        if (value && old != was.end())
            masks[{glyph, 0}] = {(*value)[0] != old->second[0], (*value)[1] != old->second[1]};
    }
    return changes;
}

} // namespace

std::optional<GposLookupEditPlan> PlanGposLookupEdits(const QByteArray& source, uint32_t numGlyphs,
                                                      const GposStores& now, const GposStores& asRead, bool kernOnly,
                                                      GposPlanFailure* failure, std::shared_ptr<GposKeepCheck> check)
{
    const auto fail = [&](GposPlanFailure why) {
        if (failure)
            *failure = why;
        return std::nullopt;
    };
    if (failure)
        *failure = GposPlanFailure::None;
    if (!check || !SameGposBytes(check->Source(), source))
        check = std::make_shared<GposKeepCheck>(source);
    // A source whose check cannot be afforded takes no change: a save would
    // not know which of its subtables it could copy.
    if (check->PastBudget())
        return fail(GposPlanFailure::PastBudget);
    std::optional<EditPlanner> planner;
    try {
        planner.emplace(source, check->Budget(), numGlyphs, check->Subtables());
    } catch (const ReadBudgetExceeded&) {
        return fail(GposPlanFailure::PastBudget);
    } catch (const ByteReadError&) {
        return fail(GposPlanFailure::DoesNotFit);
    }
    std::vector<TagPlan> tags;
    tags.push_back({MakeSfntTag("kern"), kEditPairPos, {2, 0}, true, {}, {}});
    if (!kernOnly) {
        tags.push_back({MakeSfntTag("vkrn"), kEditPairPos, {3, 0}, true, {}, {}});
        tags.push_back({MakeSfntTag("palt"), kEditSinglePos, {0, 2}, false, {}, {}});
        tags.push_back({MakeSfntTag("vpal"), kEditSinglePos, {1, 3}, false, {}, {}});
    }
    const auto heldPairs = [](const std::vector<GPOS_PairEntry>& store) {
        std::vector<PairKey> keys;
        for (const auto& [key, value] : SortedPairValues(store))
            keys.push_back(key);
        return keys;
    };
    // Only an edit of class sets asks which pairs the store holds.
    if (asRead.kernClasses != now.kernClasses)
        tags[0].heldPairs = heldPairs(now.kern);
    if (!kernOnly && asRead.vkrnClasses != now.vkrnClasses)
        tags[1].heldPairs = heldPairs(now.vkrn);
    try {
        planner->PlanValues(tags[0], PairChangeWalk{asRead.kern, now.kern});
        if (!planner->PlanClasses(tags[0], asRead.kernClasses, now.kernClasses))
            return fail(GposPlanFailure::DoesNotFit);
        if (!kernOnly) {
            planner->PlanValues(tags[1], PairChangeWalk{asRead.vkrn, now.vkrn});
            if (!planner->PlanClasses(tags[1], asRead.vkrnClasses, now.vkrnClasses))
                return fail(GposPlanFailure::DoesNotFit);
            std::map<PairKey, FieldMask> paltMasks, vpalMasks;
            const auto palt = SingleChanges(asRead.palt, now.palt, paltMasks);
            planner->PlanValues(tags[2], palt, paltMasks);
            const auto vpal = SingleChanges(asRead.vpal, now.vpal, vpalMasks);
            planner->PlanValues(tags[3], vpal, vpalMasks);
        }
        if (!planner->Finish(tags))
            return fail(GposPlanFailure::DoesNotFit);
    } catch (const ReadBudgetExceeded&) {
        return fail(GposPlanFailure::PastBudget);
    }
    GposLookupEditPlan plan = planner->TakePlan();
    plan.check = std::move(check);
    return plan;
}
