#pragma once
// The class page's work on class-kerning sets (one OpenType pair-adjustment
// subtable of format 2 each): the glyph groups of a set's two sides, the set
// rebuilt from edited groups, class pairs kept sorted, and the sets made
// ready for the document's stores with their classes numbered compactly.

#include "formats/GposRecords.h"
#include "sheets/KerningGroupTable.h"

#include <cstdint>
#include <vector>

// One side of a loaded set: the class of every glyph below the glyph count,
// and the glyphs of every class that has any (class 0: the glyphs no range
// covers), ascending.
struct SetSideClasses {
    std::vector<uint16_t> map;
    KerningGroupTable groups;
};
SetSideClasses LoadSideClasses(const std::vector<OTL_ClassRangeRecord>& ranges, uint32_t glyphCount);
// The first side of a set: as LoadSideClasses, but class 0 holds only the
// covered glyphs no range takes, the only glyphs its pairs kern.
SetSideClasses LoadFirstSideClasses(const KerningClassPairValues& set, uint32_t glyphCount);
// The map of edited groups: every glyph of group k gets k, all others 0.
std::vector<uint16_t> MapFromGroups(const KerningGroupTable& groups, uint32_t glyphCount);

// A side from edited groups (group 0 ignored): the map, the groups, and
// group 0 recomputed as every glyph left in no group.
SetSideClasses SideFromGroups(const KerningGroupTable& groups, uint32_t glyphCount);
// The groups the dialogs edit: every group but 0.
KerningGroupTable EditableGroups(const KerningGroupTable& groups);

// Coverage and both class definitions from the maps; the pairs of classes
// without glyphs are dropped, as they would otherwise kern nothing or, once
// renumbered, the wrong glyphs. Coverage glyphs of first class 0 that are
// still in no class stay covered while a pair of first class 0 kerns them.
void RebuildSetFromClasses(KerningClassPairValues& set, const SetSideClasses& first, const SetSideClasses& second);
// The second class definition alone from the edited second side: the
// coverage and the first side stay as they are (with what their glyphs
// carry beside the pairs shown), and the pairs of second classes without
// glyphs are dropped.
void RebuildSecondSide(KerningClassPairValues& set, const SetSideClasses& second);

// A set whose pairs start with first class 0 kerns the coverage glyphs that
// no first range covers. Those get a class of their own (1, the others moving
// up by one), for a document that cannot be saved, whose page shows its
// class-0 glyphs as a group of their own.
void ExpandFirstClassZero(KerningClassPairValues& set);

// Index of the class pair, or -1.
int FindClassPair(const KerningClassPairValues& set, uint16_t firstClass, uint16_t secondClass);
// Inserts in (first, second) order or replaces the value; the index and whether inserted.
std::pair<int, bool> SetClassPair(KerningClassPairValues& set, uint16_t firstClass, uint16_t secondClass,
                                  int16_t value);

// For the document's stores: drops the sets the user made that kern
// nothing and numbers the classes with glyphs 1, 2, ... in their order.
void PrepareClassSetsForStore(std::vector<KerningClassPairValues>& sets, uint32_t glyphCount);

// The sets of one orientation as the document held them when the page took
// them (`read`), and as the page first showed them (`shown`, one to one).
struct ClassSetsAsRead {
    std::vector<KerningClassPairValues> read;
    std::vector<KerningClassPairValues> shown;
};
// The page's sets for the document's stores: a set the user left as it was
// shown goes back as read, whatever its shape and wherever it now stands;
// the sets the user changed or made are prepared as PrepareClassSetsForStore
// does. A set read from the font is known by its source, so a set deleted
// is simply not among them.
std::vector<KerningClassPairValues> ClassSetsForStore(const std::vector<KerningClassPairValues>& sets,
                                                      const ClassSetsAsRead& asRead, uint32_t glyphCount);
