/*
 * Lays out a new GPOS table in memory. PlanLookups turns the stores into lookups with finished
 * subtable bytes, ListsFor builds the lists that name them, PlaceLookups decides where each later
 * block goes, and WriteBlocks writes those blocks. PlaceLookups and WriteBlocks must walk the
 * plans in the same order, because the offsets are computed before the blocks are written. One Fit
 * is passed through the build and remembers a value that was cut to 16 bits; BuildGposTable then
 * returns with fits false.
 */
#include "formats/GposBuilder.h"

#include "formats/ByteWriter.h"
#include "formats/SfntDirectory.h"
#include "platform/CodeConversion.h"

#include <algorithm>
#include <bit>

namespace {

constexpr uint16_t kSinglePos = 1;
constexpr uint16_t kPairPos = 2;
constexpr uint16_t kExtensionPos = 9;
constexpr size_t kHeaderSize = 10;
constexpr size_t kExtensionSubtableSize = 8;
// Value-format bits of the fields a store keeps.
constexpr unsigned kXPlacementBit = 0;
constexpr unsigned kYPlacementBit = 1;
constexpr unsigned kXAdvanceBit = 2;
constexpr unsigned kYAdvanceBit = 3;

const uint32_t kScriptTags[] = {MakeSfntTag("cyrl"), MakeSfntTag("grek"), MakeSfntTag("hani"),
                                MakeSfntTag("kana"), MakeSfntTag("latn")};
constexpr size_t kScriptCount = std::size(kScriptTags);

// Watches every 16-bit offset and count on its way into the table.
class Fit {
public:
    // Returns the low 16 bits even when the value is too large, so building can go on; the failure
    // sticks. 65536 comes back as 0 with m_fits false.
    uint16_t operator()(uint64_t value)
    {
        if (value > 0xFFFF)
            m_fits = false;
        return static_cast<uint16_t>(value);
    }
    void fail() { m_fits = false; }
    bool fits() const { return m_fits; }

private:
    bool m_fits = true;
};

// A real subtable. A main subtable's coverage goes wherever the layout puts
// it, and coverageField is where its offset is patched in; a class subtable
// carries its coverage inside.
struct Subtable {
    QByteArray bytes;
    QByteArray coverage;
    bool hasCoverageField = false;
};

// Needs at least one subtable: BuildGposTable patches the coverage offset of subtables[0] without
// asking.
struct LookupPlan {
    uint32_t tag = 0;
    uint16_t type = 0;
    std::vector<Subtable> subtables; // the main subtable first
};

constexpr size_t kCoverageField = 2; // every main subtable: format, then the Coverage offset

// Writes the glyphs in the order given. The format wants them ascending, so the store has to be
// sorted by glyph.
QByteArray CoverageFormat1(const std::vector<uint16_t>& glyphs, Fit& fit)
{
    ByteWriter out;
    out.u16(1);
    out.u16(fit(glyphs.size()));
    for (uint16_t glyph : glyphs)
        out.u16(glyph);
    return out.take();
}

// Each set bit of a value format stands for one 16-bit field: 0x0004 gives 1, 0x0005 gives 2.
size_t FieldCount(uint16_t format)
{
    return size_t(std::popcount(format));
}

// One pair set per store entry, in store order, so that coverage index i and pair set offset i
// mean the same first glyph. An empty store still gives a valid 10-byte subtable, which a lookup
// with class sets alone relies on.
Subtable PairFormat1(const std::vector<GPOS_PairEntry>& store, unsigned advanceBit, Fit& fit)
{
    const uint16_t format1 = uint16_t(1u << advanceBit);
    const uint64_t pairSize = 2 + 2 * FieldCount(format1);
    ByteWriter out;
    out.u16(1);
    // The coverage offset stays 0 until BuildGposTable knows where the coverage lies.
    out.u16(0);
    out.u16(format1);
    out.u16(0);
    out.u16(fit(store.size()));
    // Pair sets follow the 10-byte header and the offset array. With two entries of 3 and 1 pairs
    // at 4 bytes a pair, the first set is at 10 + 4 = 14 and the second at 14 + 2 + 12 = 28.
    uint64_t offset = 10 + 2 * uint64_t(store.size());
    for (const GPOS_PairEntry& entry : store) {
        out.u16(fit(offset));
        offset += 2 + pairSize * uint64_t(entry.pairs.size());
    }
    std::vector<uint16_t> firsts;
    for (const GPOS_PairEntry& entry : store) {
        firsts.push_back(entry.first);
        out.u16(fit(entry.pairs.size()));
        for (const GPOS_PairValue& pair : entry.pairs) {
            out.u16(pair.second);
            out.s16(pair.value);
        }
    }
    return Subtable{out.take(), CoverageFormat1(firsts, fit), true};
}

Subtable SingleFormat2(const std::vector<GPOS_SingleAdjustment>& store, unsigned placementBit, Fit& fit)
{
    // The advance bit of an axis lies two above its placement bit: bit 0 gives format 5, bit 1
    // gives format 10. Placement is written before advance because fields go in bit order.
    const uint16_t format = uint16_t(1u << placementBit | 1u << (placementBit + 2));
    ByteWriter out;
    out.u16(2);
    out.u16(0);
    out.u16(format);
    out.u16(fit(store.size()));
    std::vector<uint16_t> glyphs;
    for (const GPOS_SingleAdjustment& entry : store) {
        glyphs.push_back(entry.glyph);
        out.s16(entry.placement);
        out.s16(entry.advance);
    }
    return Subtable{out.take(), CoverageFormat1(glyphs, fit), true};
}

// Class 0, the glyphs in no range, counts too, so no ranges at all still give 1.
uint64_t ClassCount(const std::vector<OTL_ClassRangeRecord>& ranges)
{
    uint64_t largest = 0;
    for (const OTL_ClassRangeRecord& range : ranges)
        largest = std::max<uint64_t>(largest, range.classValue);
    return largest + 1;
}

void ClassDefFormat2(ByteWriter& out, const std::vector<OTL_ClassRangeRecord>& ranges, Fit& fit)
{
    out.u16(2);
    out.u16(fit(ranges.size()));
    for (const OTL_ClassRangeRecord& range : ranges) {
        out.u16(range.start);
        out.u16(range.end);
        out.u16(range.classValue);
    }
}

Subtable PairFormat2(const KerningClassPairValues& set, uint16_t valueFormat, Fit& fit)
{
    const uint64_t class1Count = ClassCount(set.firstClasses);
    const uint64_t class2Count = ClassCount(set.secondClasses);
    // The coverage follows the 16-byte header and the grid. For 3 by 4 classes it is at 16 + 24 =
    // 40; with 5 covered glyphs the first class table is at 40 + 4 + 10 = 54, and with 2 ranges in
    // it the second is at 54 + 4 + 12 = 70.
    const uint64_t coverageOffset = 16 + 2 * class1Count * class2Count;
    if (coverageOffset > 0xFFFF) { // before laying out a grid that could not be addressed
        fit.fail();
        return {};
    }
    const uint64_t classDef1 = coverageOffset + 4 + 2 * uint64_t(set.coverage.size());
    // With sameClasses both offsets lead to one class table. class2Count still comes from
    // secondClasses, so that list must describe the same classes.
    const uint64_t classDef2 = set.sameClasses ? classDef1 : classDef1 + 4 + 6 * uint64_t(set.firstClasses.size());

    ByteWriter out;
    out.u16(2);
    out.u16(fit(coverageOffset));
    out.u16(valueFormat);
    out.u16(0);
    out.u16(fit(classDef1));
    out.u16(fit(classDef2));
    out.u16(fit(class1Count));
    out.u16(fit(class2Count));
    std::vector<int16_t> grid(class1Count * class2Count, 0);
    for (const ClassPairValues& value : set.values) {
        // The grid has one row per first class. A value for a class outside it is dropped, and of
        // two values for the same cell the later one stays.
        if (value.firstClass < class1Count && value.secondClass < class2Count)
            grid[value.firstClass * class2Count + value.secondClass] = value.value;
    }
    for (int16_t value : grid)
        out.s16(value);
    out.bytes(CoverageFormat1(set.coverage, fit));
    ClassDefFormat2(out, set.firstClasses, fit);
    if (!set.sameClasses)
        ClassDefFormat2(out, set.secondClasses, fit);
    return Subtable{out.take(), {}, false};
}

// The single pairs come before the class sets because a reader takes the first subtable that has a
// value for the pair, so a pair's own value overrides its class value.
LookupPlan PairLookup(uint32_t tag, const std::vector<GPOS_PairEntry>& store,
                      const std::vector<KerningClassPairValues>& classSets, unsigned advanceBit,
                      Fit& fit)
{
    LookupPlan plan{tag, kPairPos, {PairFormat1(store, advanceBit, fit)}};
    for (const KerningClassPairValues& set : classSets) {
        if (!fit.fits())
            break;
        plan.subtables.push_back(PairFormat2(set, uint16_t(1u << advanceBit), fit));
    }
    return plan;
}

LookupPlan SingleLookup(uint32_t tag, const std::vector<GPOS_SingleAdjustment>& store, unsigned placementBit,
                        Fit& fit)
{
    return LookupPlan{tag, kSinglePos, {SingleFormat2(store, placementBit, fit)}};
}

// The order of the plans is the lookup order and, in ListsFor, the feature order. The tags are
// added alphabetically, as a FeatureList requires.
std::vector<LookupPlan> PlanLookups(const GposStores& stores, GposLayoutKind kind, Fit& fit)
{
    const bool hasKern = !stores.kern.empty() || !stores.kernClasses.empty();
    const bool hasVkrn = !stores.vkrn.empty() || !stores.vkrnClasses.empty();
    std::vector<LookupPlan> plans;
    if (hasKern)
        plans.push_back(PairLookup(MakeSfntTag("kern"), stores.kern, stores.kernClasses, kXAdvanceBit, fit));
    if (kind == GposLayoutKind::KernOnly)
        return plans;
    plans.push_back(SingleLookup(MakeSfntTag("palt"), stores.palt, kXPlacementBit, fit));
    if (hasVkrn)
        plans.push_back(PairLookup(MakeSfntTag("vkrn"), stores.vkrn, stores.vkrnClasses, kYAdvanceBit, fit));
    plans.push_back(SingleLookup(MakeSfntTag("vpal"), stores.vpal, kYPlacementBit, fit));
    return plans;
}

// Scripts cyrl..latn, each with a default language system naming feature m
// at index 5m + k for script k; the feature records grouped by feature.
LayoutLists ListsFor(const std::vector<LookupPlan>& plans, GposLayoutKind kind)
{
    LayoutLists lists;
    for (size_t k = 0; k < kScriptCount; ++k) {
        lists.scriptRecords.push_back({kScriptTags[k], 0});
        lists.scripts.push_back({4, {}});
        // 0xFFFF says that there is no required feature.
        LMT_LangSys langSys{0, 0xFFFF, {}};
        for (size_t m = 0; m < plans.size(); ++m)
            langSys.featureIndices.push_back(static_cast<uint16_t>(kScriptCount * m + k));
        lists.defaultLangSys.push_back(std::move(langSys));
        lists.languageLangSys.emplace_back();
    }
    // Feature outside, script inside: this nesting is what makes 5m + k the right index above.
    for (size_t m = 0; m < plans.size(); ++m) {
        for (size_t k = 0; k < kScriptCount; ++k) {
            lists.featureRecords.push_back({plans[m].tag, 0});
            lists.features.push_back({0, {static_cast<uint16_t>(m)}});
        }
        const uint16_t type = kind == GposLayoutKind::Extension ? kExtensionPos : plans[m].type;
        // The offsets are zero for now, but their number must already be right, as the size of the
        // LookupList is taken before they are filled.
        lists.lookups.push_back({type, 0, std::vector<uint16_t>(plans[m].subtables.size(), 0)});
    }
    return lists;
}

// Where every block after the LookupList goes, as offsets from the table start.
struct Placement {
    std::vector<std::vector<size_t>> extensions; // per lookup, per subtable (Extension layout)
    std::vector<std::vector<size_t>> subtables;  // per lookup, per subtable
    std::vector<size_t> coverages;               // per lookup: its main subtable's coverage
    size_t end = 0;
};

Placement PlaceLookups(const std::vector<LookupPlan>& plans, GposLayoutKind kind, size_t start)
{
    Placement placed;
    size_t pos = start;
    placed.extensions.resize(plans.size());
    placed.subtables.resize(plans.size());
    placed.coverages.resize(plans.size());
    // All Extension subtables come first, so the 16-bit offsets of the lookups need only reach
    // these. From start 100, three of them lie at 100, 108 and 116, and the first real subtable at
    // 124.
    if (kind == GposLayoutKind::Extension) {
        for (size_t m = 0; m < plans.size(); ++m) {
            for (size_t s = 0; s < plans[m].subtables.size(); ++s, pos += kExtensionSubtableSize)
                placed.extensions[m].push_back(pos);
        }
    }
    for (size_t m = 0; m < plans.size(); ++m) {
        for (size_t s = 0; s < plans[m].subtables.size(); ++s) {
            placed.subtables[m].push_back(pos);
            pos += size_t(plans[m].subtables[s].bytes.size());
            if (s == 0 && kind == GposLayoutKind::Extension) {
                placed.coverages[m] = pos;
                pos += size_t(plans[m].subtables[0].coverage.size());
            }
        }
    }
    // Here the coverage offset of a main subtable spans everything up to the end of the subtables,
    // so large class grids can push it past 16 bits.
    if (kind != GposLayoutKind::Extension) {
        for (size_t m = 0; m < plans.size(); ++m) {
            placed.coverages[m] = pos;
            pos += size_t(plans[m].subtables[0].coverage.size());
        }
    }
    placed.end = pos;
    return placed;
}

void WriteBlocks(ByteWriter& out, std::vector<LookupPlan>& plans, const Placement& placed, GposLayoutKind kind)
{
    for (size_t m = 0; m < placed.extensions.size(); ++m) {
        for (size_t s = 0; s < placed.extensions[m].size(); ++s) {
            out.u16(1);
            out.u16(plans[m].type);
            // Counted from the Extension subtable's own start: 124 - 100 = 24 for the first in the
            // example of PlaceLookups.
            out.u32(static_cast<uint32_t>(placed.subtables[m][s] - placed.extensions[m][s]));
        }
    }
    for (size_t m = 0; m < plans.size(); ++m) {
        for (size_t s = 0; s < plans[m].subtables.size(); ++s) {
            out.bytes(plans[m].subtables[s].bytes);
            if (s == 0 && kind == GposLayoutKind::Extension)
                out.bytes(plans[m].subtables[0].coverage);
        }
    }
    if (kind != GposLayoutKind::Extension) {
        for (const LookupPlan& plan : plans)
            out.bytes(plan.subtables[0].coverage);
    }
}

} // namespace

GposLayoutKind GposLayoutForFontKind(int fontKind)
{
    switch (fontKind) {
    case FontKind::Japanese:
    case FontKind::Identity:
        return GposLayoutKind::Extension;
    case FontKind::Latin:
        return GposLayoutKind::KernOnly;
    default:
        return GposLayoutKind::Direct;
    }
}

GposBuild BuildGposTable(const GposStores& stores, GposLayoutKind kind)
{
    GposBuild build;
    Fit fit;
    std::vector<LookupPlan> plans = PlanLookups(stores, kind, fit);
    if (!fit.fits())
        return build;

    LayoutLists lists = ListsFor(plans, kind);
    ByteWriter out;
    out.zeros(kHeaderSize);
    WriteScriptList(out, 0, lists);
    WriteFeatureList(out, 0, lists);

    const size_t lookupListStart = out.size();
    const Placement placed = PlaceLookups(plans, kind, lookupListStart + LookupListSize(lists));
    // Follows the start of each lookup table, since subtable offsets count from there. With the
    // list at 300 and four lookups the first is at 300 + 2 + 8 = 310; holding one subtable, it
    // takes 8 bytes and the next is at 318.
    size_t lookupAt = lookupListStart + 2 + 2 * plans.size();
    for (size_t m = 0; m < plans.size(); ++m) {
        const auto& targets = kind == GposLayoutKind::Extension ? placed.extensions[m] : placed.subtables[m];
        for (size_t s = 0; s < targets.size(); ++s)
            lists.lookups[m].subtableOffsets[s] = fit(targets[s] - lookupAt);
        Subtable& main = plans[m].subtables[0];
        // The subtable's bytes are already finished, so the offset is patched in by hand, high
        // byte first.
        const uint16_t coverage = fit(placed.coverages[m] - placed.subtables[m][0]);
        main.bytes[qsizetype(kCoverageField)] = char(coverage >> 8);
        main.bytes[qsizetype(kCoverageField + 1)] = char(coverage & 0xFF);
        lookupAt += 6 + 2 * targets.size();
    }
    if (!fit.fits() || placed.end > 0xFFFFFFFFu)
        return build;

    // Only now are the subtable offsets filled in, and the blocks have to follow directly, where
    // PlaceLookups counted them.
    WriteLookupList(out, 0, lists);
    WriteBlocks(out, plans, placed, kind);
    out.u16At(0, 1);
    out.u16At(2, 0);
    out.u16At(4, lists.scriptListOffset);
    out.u16At(6, lists.featureListOffset);
    out.u16At(8, lists.lookupListOffset);

    build.fits = true;
    build.layout = GposLayout{1, 0, std::move(lists)};
    build.table = out.take();
    return build;
}
