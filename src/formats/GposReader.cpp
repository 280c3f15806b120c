#include "formats/GposReader.h"

#include "formats/BigEndianRecords.h"
#include "formats/LookupCoveredGlyphs.h"
#include "formats/ReadOrSkip.h"
#include "formats/SfntDirectory.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace {

constexpr uint16_t kSinglePos = 1;
constexpr uint16_t kPairPos = 2;
constexpr uint16_t kExtensionPos = 9;

// Where each field of a value record of one format lies, worked out once per
// subtable instead of once per record: a CJK font's class matrix alone has
// many thousands of records.
class ValueRecordLayout {
public:
    explicit ValueRecordLayout(uint16_t valueFormat)
    {
        for (unsigned bit = 0; bit < 8; ++bit) {
            if ((valueFormat & (1u << bit)) != 0) {
                m_offsets[bit] = int8_t(m_size);
                m_size += 2;
            }
        }
    }

    size_t Size() const { return m_size; }
    bool Has(unsigned bit) const { return m_offsets[bit] >= 0; }
    // The field of `bit` in the record at `record` (Size() bytes, checked by
    // the caller); 0 when the format has no such field.
    int16_t Field(const uint8_t* record, unsigned bit) const
    {
        const int offset = m_offsets[bit];
        return offset < 0 ? int16_t(0) : int16_t(BigEndianU16(record + offset));
    }
    GposValueRecord Decode(const uint8_t* record) const
    {
        return {Field(record, 0), Field(record, 1), Field(record, 2), Field(record, 3),
                Field(record, 4), Field(record, 5), Field(record, 6), Field(record, 7)};
    }
    // The next record of `in`, checked against its end.
    GposValueRecord Read(ByteReader& in) const { return Decode(in.bytes(m_size).data()); }

private:
    std::array<int8_t, 8> m_offsets{-1, -1, -1, -1, -1, -1, -1, -1};
    size_t m_size = 0;
};

// The value-format bit of the advance a pair of the axis adjusts.
unsigned AdvanceBit(GposAxis axis)
{
    return axis == GposAxis::Vertical ? 3 : 2;
}

// What the subtables of one feature share, read once for all of them in
// the order a shaper takes them: the glyphs the current lookup's single
// adjustments already cover, pair sets and class definitions that many
// subtables name, and the first glyphs the pair sets read so far name.
struct GposFeatureReads {
    LookupCoveredGlyphs covered;
    // A pair set read once, by its place and the value formats its records
    // were read with: the pairs every name shares, and how many it holds.
    struct HeldSet {
        CopyOnWriteList<GPOS_Pairdata2> pairs;
        uint16_t count = 0;
    };
    std::map<std::tuple<size_t, uint16_t, uint16_t>, HeldSet> pairSets;
    std::unordered_map<size_t, std::vector<OTL_ClassRangeRecord>> classDefs;
    // Per first glyph: whether several pair sets with pairs name it, else
    // the pairs of the one that does. The store gives a glyph that several
    // sets name one list of all their pairs, made anew.
    struct FirstNamed {
        bool several = false;
        uint32_t pairs = 0;
    };
    std::unordered_map<uint16_t, FirstNamed> firsts;
};

GPOS_data SingleOf(uint16_t glyph, const GposValueRecord& value)
{
    return GPOS_data{glyph, value.XPlacement, value.YPlacement, value.XAdvance, value.YAdvance};
}

// The subtable's records are made for the glyphs no earlier subtable of
// its lookup covers, after those of the subtables before; a subtable that
// cannot be read whole leaves its records to the caller to take back.
void ReadSingleFormat1(const ByteReader& table, size_t position, ByteReader& in, uint32_t numGlyphs,
                       ReadBudget& budget, LookupCoveredGlyphs& covered, std::vector<GPOS_data>& singles)
{
    const uint16_t coverage = in.u16();
    const uint16_t valueFormat = in.u16();
    const GposValueRecord value = ReadValueRecord(in, valueFormat);
    const size_t before = singles.size();
    covered.VisitUncovered(table, position + coverage, UINT64_MAX, numGlyphs, budget, [&](uint32_t, uint16_t glyph) {
        budget.requireHeld(singles.size() - before + 1);
        singles.push_back(SingleOf(glyph, value));
    });
    budget.hold(singles.size() - before);
}

void ReadSingleFormat2(const ByteReader& table, size_t position, ByteReader& in, uint32_t numGlyphs,
                       ReadBudget& budget, LookupCoveredGlyphs& covered, std::vector<GPOS_data>& singles)
{
    const uint16_t coverage = in.u16();
    const uint16_t valueFormat = in.u16();
    const uint16_t valueCount = in.u16();
    budget.spend(valueCount);
    const ValueRecordLayout layout(valueFormat);
    const uint8_t* records = in.bytes(valueCount * layout.Size()).data();
    const size_t before = singles.size();
    covered.VisitUncovered(table, position + coverage, valueCount, numGlyphs, budget, [&](uint32_t index, uint16_t glyph) {
        budget.requireHeld(singles.size() - before + 1);
        singles.push_back(SingleOf(glyph, layout.Decode(records + index * layout.Size())));
    });
    budget.hold(singles.size() - before);
}

void ReadPairFormat1(const ByteReader& table, size_t position, ByteReader& in, uint32_t numGlyphs,
                     ReadBudget& budget, GposFeatureReads& reads, std::vector<GPOS_Pairdata>& pairSets)
{
    const uint16_t coverage = in.u16();
    const uint16_t valueFormat1 = in.u16();
    const uint16_t valueFormat2 = in.u16();
    const uint16_t pairSetCount = in.u16();
    budget.spend(pairSetCount);
    budget.hold(pairSetCount);
    const ValueRecordLayout first(valueFormat1);
    const ValueRecordLayout second(valueFormat2);
    const size_t recordSize = 2 + first.Size() + second.Size();
    const std::vector<size_t> setPositions = ReadCountedSetPositions(table, position, in, pairSetCount, budget);
    std::vector<GPOS_Pairdata> sets(pairSetCount);
    // Pair sets may share one offset, within the subtable or beyond it: each
    // name pays for the set's records, and the pairs are read and held once,
    // for every name of them.
    for (size_t i = 0; i < sets.size(); ++i) {
        GPOS_Pairdata& set = sets[i];
        const auto key = std::make_tuple(setPositions[i], valueFormat1, valueFormat2);
        if (const auto known = reads.pairSets.find(key); known != reads.pairSets.end()) {
            budget.spend(known->second.count);
            set.pairs = known->second.pairs;
            continue;
        }
        // A pair set that lies outside the table holds no pair; the others
        // of the subtable still read.
        GposFeatureReads::HeldSet held;
        ReadOrSkip([&] {
            ByteReader pairs = ReaderAt(table, setPositions[i]);
            const uint16_t count = pairs.u16();
            budget.spend(count);
            // The whole set is checked at once.
            const uint8_t* record = pairs.bytes(count * recordSize).data();
            budget.hold(count);
            held.count = count;
            std::vector<GPOS_Pairdata2> read;
            read.reserve(count);
            for (uint16_t k = 0; k < count; ++k, record += recordSize) {
                const uint16_t glyph = BigEndianU16(record);
                const uint8_t* values = record + 2;
                const uint8_t* secondValues = values + first.Size();
                if (glyph < numGlyphs)
                    read.push_back({glyph, first.Field(values, 0), first.Field(values, 1), first.Field(values, 2),
                                    first.Field(values, 3),
                                    {second.Field(secondValues, 0), second.Field(secondValues, 1),
                                     second.Field(secondValues, 2), second.Field(secondValues, 3)}});
            }
            held.pairs = std::move(read);
        });
        set.pairs = held.pairs;
        reads.pairSets.emplace(key, std::move(held));
    }
    // A covered glyph without a pair set is passed over; a set that no glyph
    // covers keeps first glyph 0.
    AssignCoverageGlyphs(table, position + coverage, numGlyphs, budget, sets,
                         [](GPOS_Pairdata& set, uint16_t glyph) { set.first = glyph; });
    for (GPOS_Pairdata& set : sets)
        pairSets.push_back(std::move(set));
}

// The store merges the pairs of every set naming one first glyph into one
// list of its own (PairStore): a glyph the sets of a subtable name once more
// holds its pairs again, and the first set's too.
void HoldMergedPairs(const std::vector<GPOS_Pairdata>& sets, ReadBudget& budget, GposFeatureReads& reads)
{
    // Counted on a copy of what the sets change, kept only once held.
    std::unordered_map<uint16_t, std::optional<GposFeatureReads::FirstNamed>> named;
    uint64_t merged = 0;
    for (const GPOS_Pairdata& set : sets) {
        if (set.pairs.empty())
            continue;
        auto [at, added] = named.try_emplace(set.first);
        if (added) {
            if (const auto known = reads.firsts.find(set.first); known != reads.firsts.end())
                at->second = known->second;
        }
        std::optional<GposFeatureReads::FirstNamed>& first = at->second;
        if (!first) {
            first = GposFeatureReads::FirstNamed{false, uint32_t(set.pairs.size())};
            continue;
        }
        merged += set.pairs.size() + (first->several ? 0 : first->pairs);
        first->several = true;
    }
    budget.hold(merged);
    for (const auto& [glyph, first] : named)
        reads.firsts[glyph] = *first;
}

std::vector<OTL_ClassRangeRecord> ReadClassDef(const ByteReader& table, size_t position, uint32_t numGlyphs,
                                               ReadBudget& budget)
{
    std::vector<OTL_ClassRangeRecord> ranges;
    ByteReader in = ReaderAt(table, position);
    const uint16_t format = in.u16();
    if (format == 1) {
        const uint16_t startGlyph = in.u16();
        const uint16_t count = in.u16();
        budget.spend(count);
        budget.hold(count);
        for (uint16_t i = 0; i < count; ++i) {
            const uint16_t glyph = static_cast<uint16_t>(startGlyph + i);
            const uint16_t classValue = in.u16();
            if (glyph < numGlyphs)
                ranges.push_back({glyph, glyph, classValue});
        }
    } else if (format == 2) {
        const uint16_t count = in.u16();
        budget.spend(count);
        budget.hold(count);
        for (uint16_t i = 0; i < count; ++i) {
            OTL_ClassRangeRecord range;
            range.start = in.u16();
            range.end = in.u16();
            range.classValue = in.u16();
            if (range.start < numGlyphs && range.end < numGlyphs)
                ranges.push_back(range);
        }
    }
    return ranges;
}

// Subtables may share one ClassDef: it is read once, and each set holds a
// copy of its own, paid for.
std::vector<OTL_ClassRangeRecord> SharedClassDef(const ByteReader& table, size_t position, uint32_t numGlyphs,
                                                 ReadBudget& budget, GposFeatureReads& reads)
{
    auto known = reads.classDefs.find(position);
    if (known == reads.classDefs.end())
        known = reads.classDefs.emplace(position, ReadClassDef(table, position, numGlyphs, budget)).first;
    budget.spend(known->second.size());
    budget.hold(known->second.size());
    return known->second;
}

void ReadPairFormat2(const ByteReader& table, size_t position, ByteReader& in, uint32_t numGlyphs,
                     GposAxis axis, ReadBudget& budget, GposFeatureReads& reads,
                     std::vector<KerningClassPairValues>& classSets)
{
    const uint16_t coverage = in.u16();
    const uint16_t valueFormat1 = in.u16();
    const uint16_t valueFormat2 = in.u16();
    const uint16_t classDef1 = in.u16();
    const uint16_t classDef2 = in.u16();
    const uint16_t class1Count = in.u16();
    const uint16_t class2Count = in.u16();

    KerningClassPairValues set;
    set.source = position;
    set.sameClasses = classDef1 == classDef2;
    set.firstClasses = SharedClassDef(table, position + classDef1, numGlyphs, budget, reads);
    set.secondClasses = SharedClassDef(table, position + classDef2, numGlyphs, budget, reads);
    set.coverage = ReadCoverageGlyphs(table, position + coverage, numGlyphs, budget);

    // Only the first glyph's advance along the axis is kept: a lookup that
    // both 'kern' and 'vkrn' name gives each its own field, never the
    // other's. Without that field there is nothing to read, however many
    // class records the counts promise.
    const ValueRecordLayout first(valueFormat1);
    const unsigned advanceBit = AdvanceBit(axis);
    const size_t recordSize = first.Size() + ValueRecordLayout(valueFormat2).Size();
    if (recordSize != 0 && first.Has(advanceBit)) {
        const uint64_t cells = uint64_t(class1Count) * class2Count;
        if (cells * recordSize > in.remaining())
            throw ByteReadError();
        // Every cell is read, and class subtables may overlap so that one
        // byte lies in the matrices of many: each cell is paid for.
        budget.spend(cells);
        // The matrix is taken whole and only the two advances of each
        // first record are decoded: a CJK font's matrix has many thousands.
        const std::span<const uint8_t> matrix = in.bytes(size_t(cells) * recordSize);
        const uint8_t* record = matrix.data();
        for (uint16_t c1 = 0; c1 < class1Count; ++c1) {
            for (uint16_t c2 = 0; c2 < class2Count; ++c2, record += recordSize) {
                const int16_t advance = first.Field(record, advanceBit);
                if (advance != 0)
                    set.values.push_back({c1, c2, advance});
            }
        }
        budget.hold(set.values.size());
    }
    classSets.push_back(std::move(set));
}

// The position of the subtable an Extension subtable stands for, and its
// type; false for anything but format 1.
bool ResolveExtension(const ByteReader& table, size_t position, uint16_t& type, size_t& target)
{
    ByteReader in = ReaderAt(table, position);
    if (in.u16() != 1)
        return false;
    type = in.u16();
    target = position + in.u32();
    return true;
}

} // namespace

GposValueRecord ReadValueRecord(ByteReader& in, uint16_t valueFormat)
{
    return ValueRecordLayout(valueFormat).Read(in);
}

namespace {

// One subtable of a feature, through the reads its feature shares. It adds
// to `data` only once it is read whole.
void ReadFeatureSubtable(const ByteReader& table, uint16_t type, size_t position, uint32_t numGlyphs,
                         GposAxis axis, ReadBudget& budget, GposFeatureReads& reads, GposFeatureData& data)
{
    ByteReader in = ReaderAt(table, position);
    const uint16_t format = in.u16();
    if (type == kSinglePos) {
        const size_t before = data.singles.size();
        try {
            if (format == 1)
                ReadSingleFormat1(table, position, in, numGlyphs, budget, reads.covered, data.singles);
            else if (format == 2)
                ReadSingleFormat2(table, position, in, numGlyphs, budget, reads.covered, data.singles);
        } catch (const ByteReadError&) {
            data.singles.resize(before);
            reads.covered.Drop();
            throw;
        }
        reads.covered.Keep();
    } else if (type == kPairPos && format == 1) {
        std::vector<GPOS_Pairdata> sets;
        ReadPairFormat1(table, position, in, numGlyphs, budget, reads, sets);
        HoldMergedPairs(sets, budget, reads);
        data.pairSets.insert(data.pairSets.end(), std::make_move_iterator(sets.begin()),
                             std::make_move_iterator(sets.end()));
    } else if (type == kPairPos && format == 2) {
        ReadPairFormat2(table, position, in, numGlyphs, axis, budget, reads, data.classSets);
    }
}

} // namespace

void ReadSinglePosSubtable(const ByteReader& table, size_t position, uint32_t numGlyphs, ReadBudget& budget,
                           std::vector<GPOS_data>& singles)
{
    GposFeatureReads reads;
    GposFeatureData data;
    ReadFeatureSubtable(table, kSinglePos, position, numGlyphs, GposAxis::Horizontal, budget, reads, data);
    singles.insert(singles.end(), data.singles.begin(), data.singles.end());
}

void ReadPairPosSubtable(const ByteReader& table, size_t position, uint32_t numGlyphs, GposAxis axis,
                         ReadBudget& budget, std::vector<GPOS_Pairdata>& pairSets,
                         std::vector<KerningClassPairValues>& classSets)
{
    GposFeatureReads reads;
    GposFeatureData data;
    ReadFeatureSubtable(table, kPairPos, position, numGlyphs, axis, budget, reads, data);
    pairSets.insert(pairSets.end(), std::make_move_iterator(data.pairSets.begin()),
                    std::make_move_iterator(data.pairSets.end()));
    classSets.insert(classSets.end(), std::make_move_iterator(data.classSets.begin()),
                     std::make_move_iterator(data.classSets.end()));
}

void ReadGposFeatureLookups(const ByteReader& table, const LayoutLists& lists, uint32_t tag,
                            uint32_t numGlyphs, GposFeatureData& data, ReadBudget& budget, GposGather gather)
{
    ReadGposFeatureIndexLookups(table, lists, FindStoreFeature(lists, tag), numGlyphs, data, budget, gather);
}

void ReadGposFeatureIndexLookups(const ByteReader& table, const LayoutLists& lists, int feature,
                                 uint32_t numGlyphs, GposFeatureData& data, ReadBudget& budget, GposGather gather)
{
    data = GposFeatureData();
    const GposAxis axis = feature >= 0 && size_t(feature) < lists.featureRecords.size()
                              ? GposFeatureAxis(lists.featureRecords[size_t(feature)].tag)
                              : GposAxis::Horizontal;
    std::set<std::pair<uint16_t, size_t>> extensionTargets;
    GposFeatureReads reads;
    std::optional<uint16_t> lookupRead;
    ForEachFeatureLookupSubtable(lists, feature, [&](uint16_t lookup, uint16_t type, size_t position) {
        if (lookup != lookupRead) {
            lookupRead = lookup;
            reads.covered.StartLookup();
        }
        if (type == kExtensionPos) {
            // Extension subtables may all stand for the same subtable.
            bool resolved = false;
            data.unread.Count(ReadSubtableOrSkip([&] { resolved = ResolveExtension(table, position, type, position); }));
            if (!resolved || !extensionTargets.insert({type, position}).second)
                return true;
        }
        // A subtable that reaches outside the table (its Coverage, a
        // ClassDef, an Extension's target) or past its budget adds nothing;
        // the rest of the feature still reads.
        data.unread.Count(ReadSubtableOrSkip([&] {
            const bool everything = gather == GposGather::Everything;
            if ((type == kSinglePos && everything) ||
                (type == kPairPos && (everything || table.u16At(position) == 2)))
                ReadFeatureSubtable(table, type, position, numGlyphs, axis, budget, reads, data);
        }));
        return true;
    });
}

GposAxis GposFeatureAxis(uint32_t tag)
{
    return tag == MakeSfntTag("vkrn") || tag == MakeSfntTag("vpal") ? GposAxis::Vertical : GposAxis::Horizontal;
}

std::vector<GPOS_SingleAdjustment> SingleAdjustmentStore(std::vector<GPOS_data> singles, bool vertical)
{
    // A glyph's entries keep the order of the lookups that gave them. A
    // table may give millions: those are placed by glyph in one pass.
    const auto entry = [vertical](const GPOS_data& single) {
        return vertical ? GPOS_SingleAdjustment{single.glyph, single.YPlacement, single.YAdvance}
                        : GPOS_SingleAdjustment{single.glyph, single.XPlacement, single.XAdvance};
    };
    constexpr size_t kGlyphIds = 0x10000;
    if (singles.size() < kGlyphIds) {
        std::vector<GPOS_SingleAdjustment> store;
        store.reserve(singles.size());
        std::transform(singles.begin(), singles.end(), std::back_inserter(store), entry);
        std::stable_sort(store.begin(), store.end(),
                         [](const GPOS_SingleAdjustment& a, const GPOS_SingleAdjustment& b) { return a.glyph < b.glyph; });
        return store;
    }
    std::vector<uint32_t> starts(kGlyphIds + 1, 0);
    for (const GPOS_data& single : singles)
        ++starts[size_t(single.glyph) + 1];
    for (size_t glyph = 1; glyph < starts.size(); ++glyph)
        starts[glyph] += starts[glyph - 1];
    std::vector<GPOS_SingleAdjustment> store(singles.size());
    for (const GPOS_data& single : singles)
        store[starts[single.glyph]++] = entry(single);
    return store;
}

std::vector<GPOS_PairEntry> PairStore(const std::vector<GPOS_Pairdata>& pairSets, bool vertical)
{
    // Each set read once is turned into store pairs once, sorted by second
    // glyph, and every first glyph that names it alone shares that one list.
    std::unordered_map<const void*, GposPairList> lists;
    const auto listOf = [&](const GPOS_Pairdata& set) -> const GposPairList& {
        const auto [known, added] = lists.try_emplace(set.pairs.Identity());
        if (added) {
            std::vector<GPOS_PairValue> pairs;
            pairs.reserve(set.pairs.size());
            for (const GPOS_Pairdata2& pair : set.pairs)
                pairs.push_back({pair.second, vertical ? pair.YAdvance : pair.XAdvance});
            std::stable_sort(pairs.begin(), pairs.end(),
                             [](const GPOS_PairValue& a, const GPOS_PairValue& b) { return a.second < b.second; });
            known->second = GposPairList(std::move(pairs));
        }
        return known->second;
    };
    // The sets that hold pairs, by first glyph, in the order read.
    std::vector<const GPOS_Pairdata*> held;
    for (const GPOS_Pairdata& set : pairSets) {
        if (!set.pairs.empty())
            held.push_back(&set);
    }
    std::stable_sort(held.begin(), held.end(),
                     [](const GPOS_Pairdata* a, const GPOS_Pairdata* b) { return a->first < b->first; });
    std::vector<GPOS_PairEntry> store;
    for (size_t begin = 0, end = 0; begin < held.size(); begin = end) {
        const uint16_t first = held[begin]->first;
        for (end = begin + 1; end < held.size() && held[end]->first == first;)
            ++end;
        if (end - begin == 1) {
            store.push_back({first, listOf(*held[begin])});
            continue;
        }
        // Several subtables give the glyph pairs: one list of them all.
        std::vector<GPOS_PairValue> merged;
        for (size_t k = begin; k < end; ++k) {
            const GposPairList& list = listOf(*held[k]);
            merged.insert(merged.end(), list.begin(), list.end());
        }
        std::stable_sort(merged.begin(), merged.end(),
                         [](const GPOS_PairValue& a, const GPOS_PairValue& b) { return a.second < b.second; });
        store.push_back({first, GposPairList(std::move(merged))});
    }
    return store;
}
