/*
 * Collects the single and alternate substitutions of one layout feature into a GsubFeatureData.
 * ReadGsubFeatureLookups walks the feature's subtables, swaps an Extension for its target and
 * hands each to the reader for its type. Both readers build their result in a local list and
 * deliver it only once the whole subtable has been read, so one that throws leaves no partial
 * records. The budget is shared by the whole walk, while the covered glyphs are tracked per
 * lookup.
 */
#include "formats/GsubReader.h"

#include "formats/BigEndianRecords.h"
#include "formats/LookupCoveredGlyphs.h"
#include "formats/ReadOrSkip.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <set>
#include <utility>

namespace {

constexpr uint16_t kSingleSubst = 1;
constexpr uint16_t kAlternateSubst = 3;
constexpr uint16_t kExtensionSubst = 7;

// The subtable an Extension subtable stands for; every format is accepted.
void ResolveExtension(const ByteReader& table, size_t& position, uint16_t& type)
{
    // The 32-bit offset counts from the Extension subtable itself, so it is added to position: an
    // Extension at 100 with offset 40 gives 140. Both references are overwritten, and only after
    // their reads succeed.
    ByteReader in = ReaderAt(table, position);
    in.u16();
    type = in.u16();
    position += in.u32();
}

} // namespace

void ReadSingleSubstSubtable(const ByteReader& table, size_t position, uint32_t numGlyphs, ReadBudget& budget,
                             std::vector<CLMT_SingleTrad>& singles)
{
    // A fresh cover makes the subtable stand alone, with no earlier subtable to hide its glyphs.
    LookupCoveredGlyphs covered;
    ReadSingleSubstSubtable(table, position, numGlyphs, budget, covered, singles);
}

void ReadSingleSubstSubtable(const ByteReader& table, size_t position, uint32_t numGlyphs, ReadBudget& budget,
                             LookupCoveredGlyphs& covered, std::vector<CLMT_SingleTrad>& singles)
{
    std::vector<CLMT_SingleTrad> pairs;
    try {
        ByteReader in = ReaderAt(table, position);
        const uint16_t format = in.u16();
        // The delta is added modulo 65536, which is how it moves downwards: glyph 10 with delta
        // 65533 gives 65543, cut to 7.
        if (format == 1) {
            const uint16_t coverage = in.u16();
            const uint16_t delta = in.u16();
            covered.VisitUncovered(table, position + coverage, UINT64_MAX, numGlyphs, budget,
                                   [&](uint32_t, uint16_t glyph) {
                                       budget.requireHeld(pairs.size() + 1);
                                       pairs.push_back({glyph, static_cast<uint16_t>(glyph + delta)});
                                   });
        } else if (format == 2) {
            const uint16_t coverage = in.u16();
            const uint16_t count = in.u16();
            // The whole substitute array is paid for before it is read, however few of its glyphs
            // turn out to be uncovered.
            budget.spend(count);
            const uint8_t* substitutes = in.bytes(2 * size_t{count}).data();
            // The visitor indexes the substitute array by coverage index, so count goes along as
            // the limit; format 1 has no array and passes UINT64_MAX.
            covered.VisitUncovered(table, position + coverage, count, numGlyphs, budget,
                                   [&](uint32_t index, uint16_t glyph) {
                                       budget.requireHeld(pairs.size() + 1);
                                       pairs.push_back({glyph, BigEndianU16(substitutes + 2 * index)});
                                   });
        }
        budget.hold(pairs.size());
    } catch (const ByteReadError&) {
        // A subtable that fails to read must not hide its glyphs from the later subtables of the
        // lookup.
        covered.Drop();
        throw;
    }
    covered.Keep();
    // Substitutes beyond the glyph count are dropped only after the cover is kept, so such a glyph
    // still counts as covered and a later subtable does not substitute it instead.
    std::copy_if(pairs.begin(), pairs.end(), std::back_inserter(singles),
                 [numGlyphs](const CLMT_SingleTrad& pair) { return pair.substitute < numGlyphs; });
}

void ReadAlternateSubstSubtable(const ByteReader& table, size_t position, uint32_t numGlyphs, ReadBudget& budget,
                                std::vector<CLMT_AlternateTrad>& sets)
{
    ByteReader in = ReaderAt(table, position);
    // Any other format leaves the caller's list as it was.
    if (in.u16() != 1)
        return;
    const uint16_t coverage = in.u16();
    const uint16_t setCount = in.u16();
    budget.spend(setCount);
    budget.hold(setCount);
    const std::vector<size_t> setPositions = ReadCountedSetPositions(table, position, in, setCount, budget);
    std::vector<CLMT_AlternateTrad> read(setCount);
    for (size_t i = 0; i < read.size(); ++i) {
        CLMT_AlternateTrad& set = read[i];
        ByteReader alternates = ReaderAt(table, setPositions[i]);
        // Sets may share one offset; each copy is paid for, and held.
        const uint16_t count = alternates.u16();
        budget.spend(count);
        budget.hold(count);
        const uint8_t* glyphs = alternates.bytes(2 * size_t{count}).data();
        set.alternates.reserve(count);
        for (uint16_t k = 0; k < count; ++k) {
            const uint16_t glyph = BigEndianU16(glyphs + 2 * k);
            // Dropping a glyph shortens the set but does not remove it; a set may end up empty and
            // still keeps its place, which the coverage assignment below relies on.
            if (glyph < numGlyphs)
                set.alternates.push_back(glyph);
        }
    }
    AssignCoverageGlyphs(table, position + coverage, numGlyphs, budget, read,
                         [](CLMT_AlternateTrad& set, uint16_t glyph) { set.glyph = glyph; });
    sets = std::move(read);
}

void ReadGsubFeatureLookups(const ByteReader& table, const LayoutLists& lists, uint32_t tag, int script,
                            uint32_t numGlyphs, GsubFeatureData& data, ReadBudget& budget)
{
    data = GsubFeatureData();
    const int feature = FindLayoutFeature(lists, script, tag);
    std::vector<std::vector<CLMT_AlternateTrad>> alternateSubtables;
    std::set<std::pair<uint16_t, size_t>> extensionTargets;
    LookupCoveredGlyphs covered;
    // Empty at first, so that lookup 0 also counts as a new lookup.
    std::optional<uint16_t> lookupRead;
    ForEachFeatureLookupSubtable(lists, feature, [&](uint16_t lookup, uint16_t type, size_t position) {
        if (lookup != lookupRead) {
            lookupRead = lookup;
            covered.StartLookup();
        }
        // A subtable that reaches outside the table (an Extension's target,
        // its Coverage, a set) or past its budget adds nothing; the rest of
        // the feature still reads.
        data.unread.Count(ReadSubtableOrSkip([&] {
            if (type == kExtensionSubst) {
                // Extension subtables may all stand for the same subtable.
                ResolveExtension(table, position, type);
                // The target is recorded before it is read, so one that fails is not tried again
                // through another Extension. The type is part of the key because two Extensions
                // may give one position different types.
                if (!extensionTargets.insert({type, position}).second)
                    return;
            }
            if (type == kSingleSubst) {
                ReadSingleSubstSubtable(table, position, numGlyphs, budget, covered, data.singles);
            } else if (type == kAlternateSubst) {
                std::vector<CLMT_AlternateTrad> sets;
                ReadAlternateSubstSubtable(table, position, numGlyphs, budget, sets);
                alternateSubtables.push_back(std::move(sets));
            }
        }));
        // With nine lists held the walk goes on, with the tenth it stops. An alternate subtable
        // that throws is never pushed and so does not count.
        return alternateSubtables.size() < size_t(kMaxAlternateSubtables);
    });
    for (auto& sets : alternateSubtables)
        data.alternates.insert(data.alternates.end(), std::make_move_iterator(sets.begin()),
                               std::make_move_iterator(sets.end()));
}
