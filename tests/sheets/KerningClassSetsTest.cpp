// Class-kerning sets as the class page edits them: the groups of a set's
// sides, the set rebuilt from edited groups, the class-0 expansion, and the
// compact renumbering and pruning before the stores take the sets.

#include "sheets/KerningClassSets.h"

#include <gtest/gtest.h>

namespace {

KerningClassPairValues SampleSet()
{
    KerningClassPairValues set;
    set.coverage = {2, 3, 5, 8};
    set.firstClasses = {{2, 3, 3}, {5, 5, 7}};
    set.secondClasses = {{4, 4, 1}, {6, 7, 2}};
    set.values = {{3, 1, -50}, {3, 2, -20}, {7, 2, -40}};
    return set;
}

TEST(KerningClassSets, LoadsEveryGlyphIntoItsClassAndUnrangedOnesIntoClassZero)
{
    const SetSideClasses first = LoadSideClasses(SampleSet().firstClasses, 10);
    EXPECT_EQ(first.map, (std::vector<uint16_t>{0, 0, 3, 3, 0, 7, 0, 0, 0, 0}));
    EXPECT_EQ(first.groups.at(0), (std::vector<uint16_t>{0, 1, 4, 6, 7, 8, 9}));
    EXPECT_EQ(first.groups.at(3), (std::vector<uint16_t>{2, 3}));
    EXPECT_EQ(first.groups.size(), 3u);
    // Ranges beyond the font's glyphs are cut off.
    EXPECT_EQ(LoadSideClasses({{8, 20, 1}}, 10).groups.at(1), (std::vector<uint16_t>{8, 9}));
}

TEST(KerningClassSets, ClassesAreWrittenBackNumberedFromOne)
{
    std::vector<KerningClassPairValues> sets{SampleSet()};
    PrepareClassSetsForStore(sets, 10);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].firstClasses, (std::vector<OTL_ClassRangeRecord>{{2, 3, 1}, {5, 5, 2}}));
    EXPECT_EQ(sets[0].values, (std::vector<ClassPairValues>{{1, 1, -50}, {1, 2, -20}, {2, 2, -40}}));
    EXPECT_EQ(sets[0].coverage, SampleSet().coverage);
}

TEST(KerningClassSets, PairsOfClassesWithoutGlyphsAreDroppedNotMovedToClassZero)
{
    KerningClassPairValues set = SampleSet();
    set.values.push_back({9, 1, -77}); // class 9 has no range
    std::vector<KerningClassPairValues> sets{set};
    PrepareClassSetsForStore(sets, 10);
    for (const ClassPairValues& pair : sets[0].values)
        EXPECT_NE(pair.value, -77);
    EXPECT_EQ(sets[0].values.size(), 3u);
}

// Of the sets the user made, only those that kern nothing are removed; a
// set read from the font stays, whatever it kerns now, to be written into
// its own subtable.
TEST(KerningClassSets, OnlyMadeSetsThatKernNothingAreRemoved)
{
    KerningClassPairValues empty;
    KerningClassPairValues secondAllClassZero;
    secondAllClassZero.coverage = {2, 3};
    secondAllClassZero.firstClasses = {{2, 3, 1}};
    secondAllClassZero.values = {{1, 0, -30}};
    KerningClassPairValues groupsWithoutPairs = SampleSet();
    groupsWithoutPairs.values.clear();
    KerningClassPairValues lastPairDeleted;
    lastPairDeleted.coverage = {2, 3};
    lastPairDeleted.secondClasses = {{4, 4, 1}};
    KerningClassPairValues readThenEmptied = lastPairDeleted;
    readThenEmptied.source = 120;
    std::vector<KerningClassPairValues> sets{empty, secondAllClassZero, groupsWithoutPairs, lastPairDeleted,
                                             readThenEmptied};
    PrepareClassSetsForStore(sets, 10);
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[0].values, (std::vector<ClassPairValues>{{1, 0, -30}}));
    EXPECT_EQ(sets[1].firstClasses.size(), 2u);
    EXPECT_EQ(sets[2], readThenEmptied);
}

// Sets the user left as shown go back as read, whatever their shape: one
// left class (class 0, no ranges) whose records hold no advance, class
// numbers with gaps. The page's rules apply to the sets changed or added,
// and a set deleted before others does not move their match.
TEST(KerningClassSets, SetsLeftAsShownAreStoredAsRead)
{
    KerningClassPairValues oneLeftClass;
    oneLeftClass.coverage = {2, 5};
    oneLeftClass.secondClasses = {{4, 4, 1}};
    oneLeftClass.source = 40;
    KerningClassPairValues sparse = SampleSet();
    sparse.source = 96;
    KerningClassPairValues placeholder; // what a page adds for a new set
    ClassSetsAsRead asRead{{oneLeftClass, sparse}, {oneLeftClass, sparse}};

    EXPECT_EQ(ClassSetsForStore({oneLeftClass, sparse}, asRead, 10),
              (std::vector<KerningClassPairValues>{oneLeftClass, sparse}));
    EXPECT_EQ(ClassSetsForStore({sparse}, asRead, 10), (std::vector<KerningClassPairValues>{sparse}));
    EXPECT_EQ(ClassSetsForStore({oneLeftClass, sparse, placeholder}, asRead, 10),
              (std::vector<KerningClassPairValues>{oneLeftClass, sparse}));

    KerningClassPairValues retyped = sparse;
    retyped.values[0].value = -51;
    const std::vector<KerningClassPairValues> stored = ClassSetsForStore({oneLeftClass, retyped}, asRead, 10);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0], oneLeftClass);
    EXPECT_EQ(stored[1].values, (std::vector<ClassPairValues>{{1, 1, -51}, {1, 2, -20}, {2, 2, -40}}));

    // A font shown otherwise than read (class 0 expanded) goes back as read.
    KerningClassPairValues expanded = sparse;
    ExpandFirstClassZero(expanded);
    EXPECT_EQ(ClassSetsForStore({expanded}, ClassSetsAsRead{{sparse}, {expanded}}, 10),
              (std::vector<KerningClassPairValues>{sparse}));

    // Two sets read alike are each their own subtable's: the one emptied is
    // the one whose source it keeps.
    KerningClassPairValues twin = oneLeftClass;
    twin.source = 300;
    KerningClassPairValues emptied = twin;
    emptied.coverage.clear();
    const ClassSetsAsRead twins{{oneLeftClass, twin}, {oneLeftClass, twin}};
    EXPECT_EQ(ClassSetsForStore({emptied, oneLeftClass}, twins, 10),
              (std::vector<KerningClassPairValues>{emptied, oneLeftClass}));
}

TEST(KerningClassSets, FirstClassZeroListsTheCoveredGlyphsNoRangeTakes)
{
    KerningClassPairValues set = SampleSet();
    EXPECT_EQ(LoadFirstSideClasses(set, 10).groups.at(0), (std::vector<uint16_t>{8}));
    set.coverage = {2, 3, 5};
    const SetSideClasses first = LoadFirstSideClasses(set, 10);
    EXPECT_TRUE(first.groups.at(0).empty());
    EXPECT_EQ(first.groups.at(7), (std::vector<uint16_t>{5}));
}

TEST(KerningClassSets, RebuildFromEditedGroupsDropsPairsOfEmptiedClasses)
{
    KerningClassPairValues set = SampleSet();
    SetSideClasses first = LoadSideClasses(set.firstClasses, 10);
    SetSideClasses second = LoadSideClasses(set.secondClasses, 10);
    first.groups.erase(7); // every glyph of class 7 taken out in the group editor
    first.groups[3].push_back(4);
    first.map = MapFromGroups(first.groups, 10);
    RebuildSetFromClasses(set, first, second);
    EXPECT_EQ(set.coverage, (std::vector<uint16_t>{2, 3, 4}));
    EXPECT_EQ(set.firstClasses, (std::vector<OTL_ClassRangeRecord>{{2, 4, 3}}));
    EXPECT_EQ(set.secondClasses, SampleSet().secondClasses);
    EXPECT_EQ(set.values, (std::vector<ClassPairValues>{{3, 1, -50}, {3, 2, -20}}));
}

TEST(KerningClassSets, FirstClassZeroPairsKeepApplyingAfterTheFirstSideIsEdited)
{
    KerningClassPairValues set;
    set.coverage = {1, 2, 5, 6};
    set.firstClasses = {{5, 6, 1}};
    set.secondClasses = {{3, 3, 1}};
    set.sameClasses = true;
    set.values = {{0, 1, -60}, {1, 1, -20}};
    ExpandFirstClassZero(set);
    EXPECT_EQ(set.firstClasses, (std::vector<OTL_ClassRangeRecord>{{1, 1, 1}, {2, 2, 1}, {5, 6, 2}}));
    EXPECT_EQ(set.values, (std::vector<ClassPairValues>{{1, 1, -60}, {2, 1, -20}}));
    EXPECT_FALSE(set.sameClasses);

    SetSideClasses first = LoadSideClasses(set.firstClasses, 8);
    const SetSideClasses second = LoadSideClasses(set.secondClasses, 8);
    first.groups[2].push_back(7);
    first.map = MapFromGroups(first.groups, 8);
    RebuildSetFromClasses(set, first, second);
    EXPECT_EQ(set.coverage, (std::vector<uint16_t>{1, 2, 5, 6, 7}));
    EXPECT_EQ(set.values.size(), 2u);
}

TEST(KerningClassSets, EditingTheFirstSideKeepsTheCoveredClassZeroGlyphs)
{
    KerningClassPairValues set;
    set.coverage = {6, 5, 2, 1};
    set.firstClasses = {{5, 6, 1}};
    set.secondClasses = {{3, 3, 1}};
    set.values = {{0, 1, -60}, {1, 1, -20}};
    SetSideClasses first = LoadSideClasses(set.firstClasses, 8);
    const SetSideClasses second = LoadSideClasses(set.secondClasses, 8);
    first.groups[1].push_back(7);
    first.groups[1].push_back(2); // taken out of class 0 into class 1
    first.map = MapFromGroups(first.groups, 8);
    RebuildSetFromClasses(set, first, second);
    EXPECT_EQ(set.coverage, (std::vector<uint16_t>{1, 2, 5, 6, 7}));
    EXPECT_EQ(set.firstClasses, (std::vector<OTL_ClassRangeRecord>{{2, 2, 1}, {5, 7, 1}}));
    EXPECT_EQ(set.values, (std::vector<ClassPairValues>{{0, 1, -60}, {1, 1, -20}}));
    // Without a class-0 pair the coverage is the classes' glyphs alone.
    set.values = {{1, 1, -20}};
    set.coverage.push_back(4);
    RebuildSetFromClasses(set, first, second);
    EXPECT_EQ(set.coverage, (std::vector<uint16_t>{2, 5, 6, 7}));
}

// The second side edited leaves the first as read: the covered class-0
// glyphs of a set that shows no pair (its records move by placement alone)
// stay covered, and only the pairs of emptied second classes go.
TEST(KerningClassSets, EditingTheSecondSideLeavesTheCoverageAndTheFirstSide)
{
    KerningClassPairValues placed;
    placed.coverage = {2, 5};
    placed.secondClasses = {{4, 4, 1}};
    SetSideClasses second = LoadSideClasses(placed.secondClasses, 8);
    second.groups[1].push_back(6);
    second.map = MapFromGroups(second.groups, 8);
    KerningClassPairValues edited = placed;
    RebuildSecondSide(edited, second);
    EXPECT_EQ(edited.coverage, placed.coverage);
    EXPECT_EQ(edited.firstClasses, placed.firstClasses);
    EXPECT_EQ(edited.secondClasses, (std::vector<OTL_ClassRangeRecord>{{4, 4, 1}, {6, 6, 1}}));

    KerningClassPairValues set = SampleSet();
    second = LoadSideClasses(set.secondClasses, 10);
    second.groups.erase(1);
    second.map = MapFromGroups(second.groups, 10);
    RebuildSecondSide(set, second);
    EXPECT_EQ(set.coverage, SampleSet().coverage);
    EXPECT_EQ(set.firstClasses, SampleSet().firstClasses);
    EXPECT_EQ(set.values, (std::vector<ClassPairValues>{{3, 2, -20}, {7, 2, -40}}));
}

TEST(KerningClassSets, AFirstClassZeroWithoutCoveredGlyphsKeepsTheFilesNumbers)
{
    KerningClassPairValues set;
    set.coverage = {5, 6, 7};
    set.firstClasses = {{5, 6, 1}, {7, 7, 2}};
    set.secondClasses = {{3, 3, 1}};
    set.values = {{0, 1, -60}, {1, 1, -20}, {2, 1, -10}};
    const KerningClassPairValues before = set;
    ExpandFirstClassZero(set);
    EXPECT_EQ(set, before);
}

TEST(KerningClassSets, SetsWithoutAFirstClassZeroPairAreNotExpanded)
{
    KerningClassPairValues set = SampleSet();
    ExpandFirstClassZero(set);
    EXPECT_EQ(set, SampleSet());
}

TEST(KerningClassSets, ClassPairsStaySortedAndValueZeroIsKept)
{
    KerningClassPairValues set;
    EXPECT_EQ(SetClassPair(set, 2, 1, -10), std::make_pair(0, true));
    EXPECT_EQ(SetClassPair(set, 1, 3, -20), std::make_pair(0, true));
    EXPECT_EQ(SetClassPair(set, 2, 1, 0), std::make_pair(1, false));
    EXPECT_EQ(set.values, (std::vector<ClassPairValues>{{1, 3, -20}, {2, 1, 0}}));
    EXPECT_EQ(FindClassPair(set, 2, 1), 1);
    EXPECT_EQ(FindClassPair(set, 2, 2), -1);
}

TEST(KerningGroupTable, AddingGlyphsRefusesAnyGlyphAlreadyInAGroup)
{
    KerningGroupTable table{{1, {10}}, {3, {21, 22}}};
    const std::optional<GroupConflict> conflict = FindGroupConflict(table, {30, 22, 40});
    ASSERT_TRUE(conflict);
    EXPECT_EQ(GroupConflictMessage(*conflict, 1, 22),
              QStringLiteral("CID22のグリフはグループ番号3のグリフとして既に登録されています。"));
    EXPECT_EQ(GroupConflictMessage(GroupConflict{10, 1}, 1, 843), QStringLiteral("CID843のグリフは同じグループに既に存在します。"));

    std::vector<uint16_t> group{10, 5}; // picked order is kept
    EXPECT_EQ(AddGlyphsToGroup(group, {12, 12, 3}), std::optional<uint16_t>(3));
    EXPECT_EQ(group, (std::vector<uint16_t>{3, 10, 5, 12}));
    EXPECT_EQ(AddGlyphsToGroup(group, {12}), std::nullopt);
}

TEST(KerningGroupTable, NumbersForNewAndDeletedGroups)
{
    KerningGroupTable table{{1, {1}}, {2, {}}, {4, {4}}};
    EXPECT_EQ(SmallestFreeGroup(table), std::optional<uint16_t>(3));
    EXPECT_EQ(FirstEmptyGroup(table), std::optional<uint16_t>(2));
    table.erase(2);
    EXPECT_EQ(GroupAfterDelete(table, 2), std::optional<uint16_t>(4));
    table.erase(4);
    EXPECT_EQ(GroupAfterDelete(table, 4), std::optional<uint16_t>(1));
    table.erase(1);
    EXPECT_EQ(GroupAfterDelete(table, 1), std::nullopt);
    KerningGroupTable full;
    for (uint32_t n = 1; n <= kLastGroupNumber; ++n)
        full[uint16_t(n)];
    EXPECT_EQ(SmallestFreeGroup(full), std::nullopt);
}

} // namespace
