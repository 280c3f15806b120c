#include "formats/GposReader.h"

#include "formats/BigEndianRecords.h"
#include "formats/ReadOrSkip.h"
#include "formats/SfntDirectory.h"

#include <algorithm>
#include <array>
#include <set>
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

GPOS_data SingleOf(uint16_t glyph, const GposValueRecord& value)
{
    return GPOS_data{glyph, value.XPlacement, value.YPlacement, value.XAdvance, value.YAdvance};
}

void ReadSingleFormat1(const ByteReader& table, size_t position, ByteReader& in, uint32_t numGlyphs,
                       ReadBudget& budget, std::vector<GPOS_data>& singles)
{
    const uint16_t coverage = in.u16();
    const uint16_t valueFormat = in.u16();
    const GposValueRecord value = ReadValueRecord(in, valueFormat);
    for (uint16_t glyph : ReadCoverageGlyphs(table, position + coverage, numGlyphs, budget))
        singles.push_back(SingleOf(glyph, value));
}

void ReadSingleFormat2(const ByteReader& table, size_t position, ByteReader& in, uint32_t numGlyphs,
                       ReadBudget& budget, std::vector<GPOS_data>& singles)
{
    const uint16_t coverage = in.u16();
    const uint16_t valueFormat = in.u16();
    const uint16_t valueCount = in.u16();
    budget.spend(valueCount);
    const ValueRecordLayout layout(valueFormat);
    const uint8_t* record = in.bytes(valueCount * layout.Size()).data();
    std::vector<GPOS_data> records;
    records.reserve(valueCount);
    for (uint16_t i = 0; i < valueCount; ++i, record += layout.Size())
        records.push_back(SingleOf(0, layout.Decode(record)));
    AssignCoverageGlyphs(table, position + coverage, numGlyphs, budget, records,
                         [](GPOS_data& record, uint16_t glyph) { record.glyph = glyph; });
    singles.insert(singles.end(), records.begin(), records.end());
}

void ReadPairFormat1(const ByteReader& table, size_t position, ByteReader& in, uint32_t numGlyphs,
                     ReadBudget& budget, std::vector<GPOS_Pairdata>& pairSets)
{
    const uint16_t coverage = in.u16();
    const uint16_t valueFormat1 = in.u16();
    const uint16_t valueFormat2 = in.u16();
    const uint16_t pairSetCount = in.u16();
    budget.spend(pairSetCount);
    const ValueRecordLayout first(valueFormat1);
    const ValueRecordLayout second(valueFormat2);
    const size_t recordSize = 2 + first.Size() + second.Size();
    const std::vector<size_t> setPositions = ReadCountedSetPositions(table, position, in, pairSetCount, budget);
    std::vector<GPOS_Pairdata> sets(pairSetCount);
    // Pair sets may share one offset: each name pays for the set's records,
    // and the pairs are read and held once, for every name of them.
    struct ReadSet {
        size_t index = 0;
        uint16_t count = 0;
    };
    std::unordered_map<size_t, ReadSet> read;
    for (size_t i = 0; i < sets.size(); ++i) {
        GPOS_Pairdata& set = sets[i];
        const auto [known, added] = read.try_emplace(setPositions[i], ReadSet{i, 0});
        if (!added) {
            budget.spend(known->second.count);
            set.pairs = sets[known->second.index].pairs;
            continue;
        }
        // A pair set that lies outside the table holds no pair; the others
        // of the subtable still read.
        ReadOrSkip([&] {
            ByteReader pairs = ReaderAt(table, setPositions[i]);
            const uint16_t count = pairs.u16();
            budget.spend(count);
            known->second.count = count;
            // The whole set is checked at once.
            const uint8_t* record = pairs.bytes(count * recordSize).data();
            std::vector<GPOS_Pairdata2> held;
            held.reserve(count);
            for (uint16_t k = 0; k < count; ++k, record += recordSize) {
                const uint16_t glyph = BigEndianU16(record);
                const uint8_t* values = record + 2;
                const uint8_t* secondValues = values + first.Size();
                if (glyph < numGlyphs)
                    held.push_back({glyph, first.Field(values, 0), first.Field(values, 1), first.Field(values, 2),
                                    first.Field(values, 3),
                                    {second.Field(secondValues, 0), second.Field(secondValues, 1),
                                     second.Field(secondValues, 2), second.Field(secondValues, 3)}});
            }
            set.pairs = std::move(held);
        });
    }
    // A covered glyph without a pair set is passed over; a set that no glyph
    // covers keeps first glyph 0.
    AssignCoverageGlyphs(table, position + coverage, numGlyphs, budget, sets,
                         [](GPOS_Pairdata& set, uint16_t glyph) { set.first = glyph; });
    for (GPOS_Pairdata& set : sets)
        pairSets.push_back(std::move(set));
}

// Subtables may share one ClassDef: each copy is paid for.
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
        for (uint16_t i = 0; i < count; ++i) {
            const uint16_t glyph = static_cast<uint16_t>(startGlyph + i);
            const uint16_t classValue = in.u16();
            if (glyph < numGlyphs)
                ranges.push_back({glyph, glyph, classValue});
        }
    } else if (format == 2) {
        const uint16_t count = in.u16();
        budget.spend(count);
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

void ReadPairFormat2(const ByteReader& table, size_t position, ByteReader& in, uint32_t numGlyphs,
                     GposAxis axis, ReadBudget& budget, std::vector<KerningClassPairValues>& classSets)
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
    set.firstClasses = ReadClassDef(table, position + classDef1, numGlyphs, budget);
    set.secondClasses = ReadClassDef(table, position + classDef2, numGlyphs, budget);
    set.coverage = ReadCoverageGlyphs(table, position + coverage, numGlyphs, budget);

    // Only the first glyph's advance along the axis is kept: a lookup that
    // both 'kern' and 'vkrn' name gives each its own field, never the
    // other's. Without that field there is nothing to read, however many
    // class records the counts promise.
    const ValueRecordLayout first(valueFormat1);
    const unsigned advanceBit = AdvanceBit(axis);
    const size_t recordSize = first.Size() + ValueRecordLayout(valueFormat2).Size();
    if (recordSize != 0 && first.Has(advanceBit)) {
        if (uint64_t(class1Count) * class2Count * recordSize > in.remaining())
            throw ByteReadError();
        // The matrix is taken whole and only the two advances of each
        // first record are decoded: a CJK font's matrix has many thousands.
        const std::span<const uint8_t> matrix = in.bytes(size_t(class1Count) * class2Count * recordSize);
        const uint8_t* record = matrix.data();
        for (uint16_t c1 = 0; c1 < class1Count; ++c1) {
            for (uint16_t c2 = 0; c2 < class2Count; ++c2, record += recordSize) {
                const int16_t advance = first.Field(record, advanceBit);
                if (advance != 0)
                    set.values.push_back({c1, c2, advance});
            }
        }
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

void ReadSinglePosSubtable(const ByteReader& table, size_t position, uint32_t numGlyphs, ReadBudget& budget,
                           std::vector<GPOS_data>& singles)
{
    ByteReader in = ReaderAt(table, position);
    const uint16_t format = in.u16();
    if (format == 1)
        ReadSingleFormat1(table, position, in, numGlyphs, budget, singles);
    else if (format == 2)
        ReadSingleFormat2(table, position, in, numGlyphs, budget, singles);
}

void ReadPairPosSubtable(const ByteReader& table, size_t position, uint32_t numGlyphs, GposAxis axis,
                         ReadBudget& budget, std::vector<GPOS_Pairdata>& pairSets,
                         std::vector<KerningClassPairValues>& classSets)
{
    ByteReader in = ReaderAt(table, position);
    const uint16_t format = in.u16();
    if (format == 1)
        ReadPairFormat1(table, position, in, numGlyphs, budget, pairSets);
    else if (format == 2)
        ReadPairFormat2(table, position, in, numGlyphs, axis, budget, classSets);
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
    ForEachFeatureSubtable(lists, feature, [&](uint16_t type, size_t position) {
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
            if (type == kSinglePos && everything)
                ReadSinglePosSubtable(table, position, numGlyphs, budget, data.singles);
            else if (type == kPairPos && (everything || table.u16At(position) == 2))
                ReadPairPosSubtable(table, position, numGlyphs, axis, budget, data.pairSets, data.classSets);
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
    SortGposData(singles);
    std::vector<GPOS_SingleAdjustment> store;
    store.reserve(singles.size());
    for (const GPOS_data& single : singles) {
        if (vertical)
            store.push_back({single.glyph, single.YPlacement, single.YAdvance});
        else
            store.push_back({single.glyph, single.XPlacement, single.XAdvance});
    }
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
