/*
 * Converts class kerning sets between glyph ranges and two forms that are easier to edit: a class
 * per glyph (map) and the glyphs per class (groups). The Load functions unfold ranges, the Rebuild
 * functions fold edited sides back into a set and drop pairs whose class has lost its glyphs, and
 * ClassSetsForStore picks what is written, giving unedited sets back as they were read. Glyphs
 * that no range names have class 0, so on the first side coverage decides which of them count. Set
 * values must stay sorted by first and second class for the pair lookups.
 */
#include "sheets/KerningClassSets.h"

#include <algorithm>
#include <optional>

SetSideClasses LoadSideClasses(const std::vector<OTL_ClassRangeRecord>& ranges, uint32_t glyphCount)
{
    SetSideClasses side;
    side.map.assign(glyphCount, 0);
    // The glyph counter has 32 bits, so that a range ending at 65535 still ends the loop. Where
    // ranges overlap, the later one decides.
    for (const OTL_ClassRangeRecord& range : ranges)
        for (uint32_t glyph = range.start; glyph <= range.end && glyph < glyphCount; ++glyph)
            side.map[glyph] = range.classValue;
    for (uint32_t glyph = 0; glyph < glyphCount; ++glyph)
        side.groups[side.map[glyph]].push_back(uint16_t(glyph));
    return side;
}

SetSideClasses LoadFirstSideClasses(const KerningClassPairValues& set, uint32_t glyphCount)
{
    SetSideClasses side = LoadSideClasses(set.firstClasses, glyphCount);
    std::vector<uint16_t>& classZero = side.groups[0];
    // Class 0 of the first side holds covered glyphs only. With five glyphs, range 1-2 in class 1
    // and coverage 1, 2, 4, the group becomes 4 instead of 0, 3, 4, while the map still has 0 for
    // all three.
    classZero.clear();
    for (uint16_t glyph : set.coverage)
        if (glyph < glyphCount && side.map[glyph] == 0)
            classZero.push_back(glyph);
    std::sort(classZero.begin(), classZero.end());
    classZero.erase(std::unique(classZero.begin(), classZero.end()), classZero.end());
    return side;
}

std::vector<uint16_t> MapFromGroups(const KerningGroupTable& groups, uint32_t glyphCount)
{
    std::vector<uint16_t> map(glyphCount, 0);
    // A glyph listed in several groups gets the class visited last; glyphs in none stay 0.
    for (const auto& [number, glyphs] : groups)
        for (uint16_t glyph : glyphs)
            if (glyph < glyphCount)
                map[glyph] = number;
    return map;
}

SetSideClasses SideFromGroups(const KerningGroupTable& groups, uint32_t glyphCount)
{
    SetSideClasses side;
    // Group 0 is discarded and rebuilt from the map, so a glyph taken out of its class lands
    // there.
    side.groups = EditableGroups(groups);
    side.map = MapFromGroups(side.groups, glyphCount);
    for (uint32_t glyph = 0; glyph < glyphCount; ++glyph)
        if (side.map[glyph] == 0)
            side.groups[0].push_back(uint16_t(glyph));
    return side;
}

KerningGroupTable EditableGroups(const KerningGroupTable& groups)
{
    KerningGroupTable editable = groups;
    editable.erase(0);
    return editable;
}

namespace {

std::vector<OTL_ClassRangeRecord> RangesFromMap(const std::vector<uint16_t>& map)
{
    std::vector<OTL_ClassRangeRecord> ranges;
    for (size_t glyph = 0; glyph < map.size(); ++glyph) {
        const uint16_t value = map[glyph];
        if (value == 0)
            continue;
        // Extends the last range while class and glyph both continue: the map 0, 3, 3, 0, 3 gives
        // 1-2 and 4-4, both class 3.
        if (!ranges.empty() && ranges.back().classValue == value && ranges.back().end + 1u == glyph)
            ranges.back().end = uint16_t(glyph);
        else
            ranges.push_back({uint16_t(glyph), uint16_t(glyph), value});
    }
    return ranges;
}

bool HasGroup(const KerningGroupTable& groups, uint16_t number)
{
    const auto it = groups.find(number);
    return it != groups.end() && !it->second.empty();
}

void DropPairsWithoutGlyphs(KerningClassPairValues& set, const KerningGroupTable& first,
                            const KerningGroupTable& second)
{
    std::erase_if(set.values, [&](const ClassPairValues& pair) {
        return !HasGroup(first, pair.firstClass) || !HasGroup(second, pair.secondClass);
    });
}

bool InFirstRange(const KerningClassPairValues& set, uint16_t glyph)
{
    return std::any_of(set.firstClasses.begin(), set.firstClasses.end(),
                       [glyph](const OTL_ClassRangeRecord& r) { return glyph >= r.start && glyph <= r.end; });
}

} // namespace

void RebuildSetFromClasses(KerningClassPairValues& set, const SetSideClasses& first, const SetSideClasses& second)
{
    // The maps cannot tell covered class-0 glyphs from the rest of class 0:
    // they are taken from the old coverage and ranges, so that editing a side
    // leaves the kerning of the file's class 0 as it was.
    std::vector<uint16_t> classZero;
    // A glyph is gathered if it was covered, has class 0 now and lay in no old range. With 5 in a
    // range and 8 covered without one, emptying 5's class keeps 8 but drops 5, which would
    // otherwise pick up class 0's kerning.
    if (std::any_of(set.values.begin(), set.values.end(), [](const ClassPairValues& p) { return p.firstClass == 0; }))
        for (uint16_t glyph : set.coverage)
            if (glyph < first.map.size() && first.map[glyph] == 0 && !InFirstRange(set, glyph))
                classZero.push_back(glyph);
    std::sort(classZero.begin(), classZero.end());
    // Coverage and ranges are overwritten from here on; classZero had to be gathered from the old
    // ones first.
    set.coverage.clear();
    for (size_t glyph = 0; glyph < first.map.size(); ++glyph)
        if (first.map[glyph] != 0 || std::binary_search(classZero.begin(), classZero.end(), uint16_t(glyph)))
            set.coverage.push_back(uint16_t(glyph));
    set.firstClasses = RangesFromMap(first.map);
    set.secondClasses = RangesFromMap(second.map);
    DropPairsWithoutGlyphs(set, first.groups, second.groups);
}

void RebuildSecondSide(KerningClassPairValues& set, const SetSideClasses& second)
{
    set.secondClasses = RangesFromMap(second.map);
    std::erase_if(set.values, [&](const ClassPairValues& pair) { return !HasGroup(second.groups, pair.secondClass); });
}

void ExpandFirstClassZero(KerningClassPairValues& set)
{
    // Values are sorted by first class, so the front one shows whether class 0 has pairs.
    if (set.values.empty() || set.values.front().firstClass != 0)
        return;
    std::vector<uint16_t> unranged;
    for (uint16_t glyph : set.coverage)
        if (!InFirstRange(set, glyph))
            unranged.push_back(glyph);
    // A class-0 record that no covered glyph falls into kerns nothing: there
    // is nothing to keep, and the classes keep the file's numbers.
    if (unranged.empty())
        return;
    // Each such glyph gets its own range with class 0, put in glyph order, and then the whole side
    // moves up by one. Range 5-6 in class 1 with coverage 3, 5, 6 becomes 3-3 in class 1 and 5-6
    // in class 2, and pair (0, 4) becomes (1, 4).
    for (uint16_t glyph : unranged) {
        const auto after = std::find_if(set.firstClasses.begin(), set.firstClasses.end(),
                                        [glyph](const OTL_ClassRangeRecord& r) { return r.start > glyph; });
        set.firstClasses.insert(after, OTL_ClassRangeRecord{glyph, glyph, 0});
    }
    for (OTL_ClassRangeRecord& range : set.firstClasses)
        ++range.classValue;
    for (ClassPairValues& pair : set.values)
        ++pair.firstClass;
    // First-side numbers have moved while second-side numbers stay, so the two no longer match.
    set.sameClasses = false;
}

int FindClassPair(const KerningClassPairValues& set, uint16_t firstClass, uint16_t secondClass)
{
    const auto at = std::lower_bound(set.values.begin(), set.values.end(), std::pair(firstClass, secondClass),
                                     [](const ClassPairValues& p, const std::pair<uint16_t, uint16_t>& key) {
                                         return std::pair(p.firstClass, p.secondClass) < key;
                                     });
    if (at == set.values.end() || at->firstClass != firstClass || at->secondClass != secondClass)
        return -1;
    return int(at - set.values.begin());
}

std::pair<int, bool> SetClassPair(KerningClassPairValues& set, uint16_t firstClass, uint16_t secondClass,
                                  int16_t value)
{
    const auto at = std::lower_bound(set.values.begin(), set.values.end(), std::pair(firstClass, secondClass),
                                     [](const ClassPairValues& p, const std::pair<uint16_t, uint16_t>& key) {
                                         return std::pair(p.firstClass, p.secondClass) < key;
                                     });
    const int index = int(at - set.values.begin());
    if (at != set.values.end() && at->firstClass == firstClass && at->secondClass == secondClass) {
        set.values[size_t(index)].value = value;
        return {index, false};
    }
    // Inserting at the lower bound keeps the order both bisections need.
    set.values.insert(at, ClassPairValues{firstClass, secondClass, value});
    return {index, true};
}

namespace {

// Old class -> new class: the classes 1..65534 with glyphs numbered from 1.
std::vector<uint16_t> CompactNumbers(const KerningGroupTable& groups)
{
    // One slot for each 16-bit class value, so range and pair classes index it directly; classes
    // not renumbered give 0.
    std::vector<uint16_t> numbers(65536, 0);
    uint16_t next = 1;
    // With classes 2, 5 and 9 visited in that order and 5 empty, 2 becomes 1 and 9 becomes 2.
    for (const auto& [number, glyphs] : groups)
        if (number != 0 && number != 0xFFFF && !glyphs.empty())
            numbers[number] = next++;
    return numbers;
}

void RenumberSet(KerningClassPairValues& set, uint32_t glyphCount)
{
    const SetSideClasses first = LoadSideClasses(set.firstClasses, glyphCount);
    const SetSideClasses second = LoadSideClasses(set.secondClasses, glyphCount);
    // Must come before the renumbering: a class without glyphs maps to 0, and a pair left with it
    // would turn into a class-0 pair.
    DropPairsWithoutGlyphs(set, first.groups, second.groups);
    const std::vector<uint16_t> firstNumbers = CompactNumbers(first.groups);
    const std::vector<uint16_t> secondNumbers = CompactNumbers(second.groups);
    for (OTL_ClassRangeRecord& range : set.firstClasses)
        range.classValue = firstNumbers[range.classValue];
    for (OTL_ClassRangeRecord& range : set.secondClasses)
        range.classValue = secondNumbers[range.classValue];
    for (ClassPairValues& pair : set.values) {
        pair.firstClass = firstNumbers[pair.firstClass];
        pair.secondClass = secondNumbers[pair.secondClass];
    }
}

// A set kerns something when both sides have ranges, or when it has pairs
// and first glyphs (the second side may be all class 0).
bool KeepsSet(const KerningClassPairValues& set)
{
    const bool ranged = !set.firstClasses.empty() && !set.secondClasses.empty();
    return ranged || (!set.values.empty() && !set.coverage.empty());
}

} // namespace

void PrepareClassSetsForStore(std::vector<KerningClassPairValues>& sets, uint32_t glyphCount)
{
    // A set read from the font stays matched to its subtable whatever it
    // kerns now: emptied, it is written there empty, and the later
    // subtables of its lookup still do not reach the glyphs it covers.
    std::erase_if(sets, [](const KerningClassPairValues& set) { return !set.source && !KeepsSet(set); });
    for (KerningClassPairValues& set : sets)
        RenumberSet(set, glyphCount);
}

std::vector<KerningClassPairValues> ClassSetsForStore(const std::vector<KerningClassPairValues>& sets,
                                                      const ClassSetsAsRead& asRead, uint32_t glyphCount)
{
    std::vector<KerningClassPairValues> stored;
    // Shown and read sets correspond by index, so matching stops at the shorter list.
    const size_t known = std::min(asRead.shown.size(), asRead.read.size());
    std::vector<bool> taken(known, false);
    // A set read from the font answers to the one shown from its subtable,
    // wherever either stands; one made on the page and not yet saved, to the
    // first shown like it.
    const auto shownAs = [&](const KerningClassPairValues& set) -> std::optional<size_t> {
        // `taken` keeps two equal sets from both answering to one shown set.
        for (size_t index = 0; index < known; ++index) {
            const KerningClassPairValues& shown = asRead.shown[index];
            if (!taken[index] && (set.source ? shown.source == set.source : shown == set))
                return index;
        }
        return std::nullopt;
    };
    for (const KerningClassPairValues& set : sets) {
        const std::optional<size_t> index = shownAs(set);
        if (index)
            taken[*index] = true;
        // Matching the source is not enough: an edited set differs from the shown one and goes on
        // to be prepared below, while an untouched one is stored exactly as read.
        if (index && asRead.shown[*index] == set) {
            stored.push_back(asRead.read[*index]);
            continue;
        }
        // A list of one, because preparation may erase the set; then nothing is added.
        std::vector<KerningClassPairValues> made{set};
        PrepareClassSetsForStore(made, glyphCount);
        stored.insert(stored.end(), made.begin(), made.end());
    }
    return stored;
}
