// What GSUB and GPOS may expand to follows the bytes their lists and lookups
// reach, for every lookup type and format each table has: a table with
// bytes nothing points at before every structure and after the last
// reaches exactly what the same table without them does, which is all of
// it. A kind the walker did not know, or a structure it measured short,
// would count the padding after it, or leave bytes of the bare table out.

#include "formats/GposReadBudget.h"
#include "formats/GsubReach.h"
#include "formats/GsubReader.h"
#include "formats/SfntDirectory.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// One 16-bit word of a structure: a value, or the offset of structure
// `target` counted from structure `base`, in 16 bits or (an Extension's) 32.
struct ReachWord {
    uint16_t value = 0;
    int target = -1;
    int base = -1;
    bool wide = false;
};

ReachWord Off(int target, int base)
{
    return {0, target, base, false};
}

ReachWord Off32(int target, int base)
{
    return {0, target, base, true};
}

// A layout table as structures placed in order, `gap` bytes that nothing
// points at before each but the header, and `tail` after the last.
class LayoutAssembly {
public:
    int New()
    {
        m_pieces.emplace_back();
        return int(m_pieces.size()) - 1;
    }
    void Set(int piece, std::vector<ReachWord> words) { m_pieces[size_t(piece)] = std::move(words); }
    int Add(std::vector<ReachWord> words)
    {
        const int piece = New();
        Set(piece, std::move(words));
        return piece;
    }

    QByteArray Bytes(size_t gap, size_t tail) const
    {
        std::vector<size_t> at;
        size_t length = 0;
        for (size_t p = 0; p < m_pieces.size(); ++p) {
            length += p == 0 ? 0 : gap;
            at.push_back(length);
            for (const ReachWord& word : m_pieces[p])
                length += word.wide ? 4 : 2;
        }
        QByteArray out(qsizetype(length + tail), '\x5A');
        for (size_t p = 0; p < m_pieces.size(); ++p) {
            size_t place = at[p];
            for (const ReachWord& word : m_pieces[p]) {
                uint32_t value = word.value;
                if (word.target >= 0)
                    value = uint32_t(at[size_t(word.target)] - at[size_t(word.base)]);
                for (int byte = word.wide ? 3 : 1; byte >= 0; --byte)
                    out[qsizetype(place++)] = char(value >> (8 * byte));
            }
        }
        return out;
    }

private:
    std::vector<std::vector<ReachWord>> m_pieces;
};

constexpr uint16_t kTag1 = 'a' << 8 | 'a';
constexpr uint16_t kTag2 = 'l' << 8 | 't';

// A table of one DFLT script whose default language system names one
// feature of one lookup of `type` and `flag`; `subtable` adds the lookup's
// subtable and returns it. Padding as LayoutAssembly::Bytes; `tail` is
// `gap` unless given.
QByteArray TableOf(uint16_t type, uint16_t flag, const std::function<int(LayoutAssembly&)>& subtable, size_t gap,
                   size_t tail = SIZE_MAX)
{
    LayoutAssembly a;
    const int header = a.New();
    const int scriptList = a.New();
    const int script = a.New();
    const int langSys = a.Add({{0}, {0xFFFF}, {1}, {0}});
    const int featureList = a.New();
    const int feature = a.Add({{0}, {1}, {0}});
    const int lookupList = a.New();
    const int lookup = a.New();
    const int first = subtable(a);
    a.Set(header, {{1}, {0}, Off(scriptList, header), Off(featureList, header), Off(lookupList, header)});
    a.Set(scriptList, {{1}, {'D' << 8 | 'F'}, {'L' << 8 | 'T'}, Off(script, scriptList)});
    a.Set(script, {Off(langSys, script), {0}});
    a.Set(featureList, {{1}, {kTag1}, {kTag2}, Off(feature, featureList)});
    a.Set(lookupList, {{1}, Off(lookup, lookupList)});
    std::vector<ReachWord> lookupWords{{type}, {flag}, {1}, Off(first, lookup)};
    if (flag & 0x0010)
        lookupWords.push_back({0});
    a.Set(lookup, lookupWords);
    return a.Bytes(gap, tail == SIZE_MAX ? gap : tail);
}

int Coverage(LayoutAssembly& a)
{
    return a.Add({{1}, {2}, {3}, {4}});
}

int ClassDef(LayoutAssembly& a)
{
    return a.Add({{2}, {1}, {3}, {4}, {1}});
}

// Context subtables of the three formats, alike in GSUB and GPOS.
int Context1(LayoutAssembly& a)
{
    const int s = a.New(), set = a.New();
    const int rule = a.Add({{2}, {1}, {4}, {0}, {0}});
    a.Set(set, {{1}, Off(rule, set)});
    a.Set(s, {{1}, Off(Coverage(a), s), {1}, Off(set, s)});
    return s;
}

int Context2(LayoutAssembly& a)
{
    const int s = a.New(), set = a.New();
    const int rule = a.Add({{2}, {1}, {1}, {0}, {0}});
    a.Set(set, {{1}, Off(rule, set)});
    a.Set(s, {{2}, Off(Coverage(a), s), Off(ClassDef(a), s), {2}, {0}, Off(set, s)});
    return s;
}

int Context3(LayoutAssembly& a)
{
    const int s = a.New();
    a.Set(s, {{3}, {2}, {1}, Off(Coverage(a), s), Off(Coverage(a), s), {0}, {0}});
    return s;
}

int Chained1(LayoutAssembly& a)
{
    const int s = a.New(), set = a.New();
    const int rule = a.Add({{1}, {3}, {2}, {4}, {1}, {5}, {1}, {0}, {0}});
    a.Set(set, {{1}, Off(rule, set)});
    a.Set(s, {{1}, Off(Coverage(a), s), {1}, Off(set, s)});
    return s;
}

int Chained2(LayoutAssembly& a)
{
    const int s = a.New(), set = a.New();
    const int rule = a.Add({{0}, {2}, {1}, {0}, {1}, {0}, {0}});
    a.Set(set, {{1}, Off(rule, set)});
    a.Set(s, {{2}, Off(Coverage(a), s), Off(ClassDef(a), s), Off(ClassDef(a), s), Off(ClassDef(a), s), {2}, {0},
              Off(set, s)});
    return s;
}

int Chained3(LayoutAssembly& a)
{
    const int s = a.New();
    a.Set(s, {{3}, {1}, Off(Coverage(a), s), {1}, Off(Coverage(a), s), {1}, Off(Coverage(a), s), {1}, {0}, {0}});
    return s;
}

// GSUB's own kinds.
int SingleSubst1(LayoutAssembly& a)
{
    const int s = a.New();
    a.Set(s, {{1}, Off(Coverage(a), s), {5}});
    return s;
}

int SingleSubst2(LayoutAssembly& a)
{
    const int s = a.New();
    a.Set(s, {{2}, Off(Coverage(a), s), {2}, {7}, {8}});
    return s;
}

// A multiple or alternate substitution: the two covered glyphs share a set.
int SequenceSubst(LayoutAssembly& a)
{
    const int s = a.New();
    const int set = a.Add({{3}, {5}, {6}, {7}});
    a.Set(s, {{1}, Off(Coverage(a), s), {2}, Off(set, s), Off(set, s)});
    return s;
}

int LigatureSubst(LayoutAssembly& a)
{
    const int s = a.New(), set = a.New();
    const int ligature = a.Add({{9}, {3}, {5}, {6}});
    a.Set(set, {{2}, Off(ligature, set), Off(a.Add({{10}, {1}}), set)});
    a.Set(s, {{1}, Off(Coverage(a), s), {1}, Off(set, s)});
    return s;
}

int ReverseChainSubst(LayoutAssembly& a)
{
    const int s = a.New();
    a.Set(s, {{1}, Off(Coverage(a), s), {1}, Off(Coverage(a), s), {2}, Off(Coverage(a), s), Off(Coverage(a), s),
              {2}, {8}, {9}});
    return s;
}

// GPOS's own kinds, some of them.
int PairPos1(LayoutAssembly& a)
{
    const int s = a.New();
    const int set = a.Add({{2}, {5}, {uint16_t(-10)}, {6}, {uint16_t(-20)}});
    a.Set(s, {{1}, Off(Coverage(a), s), {0x0004}, {0}, {2}, Off(set, s), Off(set, s)});
    return s;
}

int SinglePos1(LayoutAssembly& a)
{
    const int s = a.New();
    a.Set(s, {{1}, Off(Coverage(a), s), {0x0005}, {uint16_t(-30)}, {uint16_t(-60)}});
    return s;
}

// An Extension of `type` standing for the subtable `real` makes.
std::function<int(LayoutAssembly&)> Extension(uint16_t type, int (*real)(LayoutAssembly&))
{
    return [type, real](LayoutAssembly& a) {
        const int s = a.New();
        a.Set(s, {{1}, {type}, Off32(real(a), s)});
        return s;
    };
}

enum class ReachTable { Gsub, Gpos };

struct ReachCase {
    const char* name;
    ReachTable table;
    uint16_t type;
    std::function<int(LayoutAssembly&)> subtable;
    uint16_t flag = 0;
};

uint64_t ReachedLength(ReachTable table, const QByteArray& bytes)
{
    return table == ReachTable::Gsub ? GsubReachedLength(ByteReader(bytes)) : GposReachedLength(ByteReader(bytes));
}

const std::vector<ReachCase>& ReachCases()
{
    static const std::vector<ReachCase> cases = {
        {"GsubSingle1", ReachTable::Gsub, 1, SingleSubst1},
        {"GsubSingle2", ReachTable::Gsub, 1, SingleSubst2},
        {"GsubMultiple", ReachTable::Gsub, 2, SequenceSubst},
        {"GsubAlternate", ReachTable::Gsub, 3, SequenceSubst},
        {"GsubLigature", ReachTable::Gsub, 4, LigatureSubst},
        {"GsubContext1", ReachTable::Gsub, 5, Context1},
        {"GsubContext2", ReachTable::Gsub, 5, Context2},
        {"GsubContext3", ReachTable::Gsub, 5, Context3},
        {"GsubChained1", ReachTable::Gsub, 6, Chained1},
        {"GsubChained2", ReachTable::Gsub, 6, Chained2},
        {"GsubChained3", ReachTable::Gsub, 6, Chained3},
        {"GsubExtensionOfAlternate", ReachTable::Gsub, 7, Extension(3, SequenceSubst)},
        {"GsubExtensionOfChained", ReachTable::Gsub, 7, Extension(6, Chained2)},
        {"GsubReverseChain", ReachTable::Gsub, 8, ReverseChainSubst},
        {"GsubMarkFilteringSet", ReachTable::Gsub, 1, SingleSubst2, 0x0010},
        {"GposSingle", ReachTable::Gpos, 1, SinglePos1},
        {"GposPair", ReachTable::Gpos, 2, PairPos1},
        {"GposContext1", ReachTable::Gpos, 7, Context1},
        {"GposContext3", ReachTable::Gpos, 7, Context3},
        {"GposChained2", ReachTable::Gpos, 8, Chained2},
        {"GposChained3", ReachTable::Gpos, 8, Chained3},
        {"GposExtensionOfPair", ReachTable::Gpos, 9, Extension(2, PairPos1)},
    };
    return cases;
}

TEST(LayoutReach, BytesNothingPointsAtCountForNothingInEveryKindOfLookup)
{
    for (const ReachCase& c : ReachCases()) {
        const QByteArray bare = TableOf(c.type, c.flag, c.subtable, 0);
        EXPECT_EQ(ReachedLength(c.table, bare), uint64_t(bare.size())) << c.name;
        for (size_t gap : {size_t(1), size_t(6), size_t(3000)}) {
            const QByteArray padded = TableOf(c.type, c.flag, c.subtable, gap);
            EXPECT_EQ(ReachedLength(c.table, padded), uint64_t(bare.size())) << c.name << " gap " << gap;
        }
    }
}

// A lookup type number the two tables give different kinds reaches what
// the subtable holds in the table it belongs to only.
TEST(LayoutReach, EachTableReadsTheLookupTypesByItsOwnNumbers)
{
    struct Crossed {
        const char* name;
        uint16_t type;
        int (*subtable)(LayoutAssembly&);
    };
    const Crossed crossed[] = {
        {"GsubReverseChainAsGpos", 8, ReverseChainSubst},
        {"GposChainedAsGsub", 8, Chained2},
    };
    constexpr size_t kGap = 3000;
    for (const Crossed& c : crossed) {
        const QByteArray padded = TableOf(c.type, 0, c.subtable, kGap);
        const uint64_t bare = uint64_t(TableOf(c.type, 0, c.subtable, 0).size());
        const uint64_t gsub = GsubReachedLength(ByteReader(padded));
        const uint64_t gpos = GposReachedLength(ByteReader(padded));
        const bool gsubKnows = std::string(c.name).starts_with("Gsub");
        EXPECT_EQ(gsubKnows ? gsub : gpos, bare) << c.name;
        EXPECT_NE(gsubKnows ? gpos : gsub, bare) << c.name;
    }
}

// Everything from a structure the walk cannot read to the end of the table
// is reached already: offsets leading there again and again (a damaged
// table's) cost the walk's budget nothing, so a lookup after them is still
// measured as it is, and bytes nothing points at before the damage count
// for nothing.
TEST(LayoutReach, StructuresPastADamagedOneCostTheWalkNothing)
{
    // Forty chain rule sets of 65,535 rules each: far past the walk's budget.
    constexpr uint16_t kSets = 40;
    const auto table = [](size_t padding) {
        LayoutAssembly a;
        const int header = a.New(), scriptList = a.New(), script = a.New();
        const int langSys = a.Add({{0}, {0xFFFF}, {1}, {0}});
        const int featureList = a.New();
        const int feature = a.Add({{0}, {1}, {0}});
        const int lookupList = a.New(), damaged = a.New(), measured = a.New();
        const int single = SinglePos1(a);
        a.Add(std::vector<ReachWord>(padding / 2));
        const int unknown = a.Add({{9}, {0}});
        const int chained = a.New();
        std::vector<ReachWord> chainedWords{{1}, Off(Coverage(a), chained), {kSets}};
        for (uint16_t i = 0; i < kSets; ++i)
            chainedWords.push_back(Off(a.Add({{0xFFFF}}), chained));
        a.Add(std::vector<ReachWord>(0xFFFF, ReachWord{0xFFFF}));
        a.Set(chained, chainedWords);
        a.Set(header, {{1}, {0}, Off(scriptList, header), Off(featureList, header), Off(lookupList, header)});
        a.Set(scriptList, {{1}, {'D' << 8 | 'F'}, {'L' << 8 | 'T'}, Off(script, scriptList)});
        a.Set(script, {Off(langSys, script), {0}});
        a.Set(featureList, {{1}, {kTag1}, {kTag2}, Off(feature, featureList)});
        a.Set(lookupList, {{2}, Off(damaged, lookupList), Off(measured, lookupList)});
        a.Set(damaged, {{8}, {0}, {2}, Off(unknown, damaged), Off(chained, damaged)});
        a.Set(measured, {{1}, {0}, {1}, Off(single, measured)});
        return a.Bytes(0, 0);
    };
    const QByteArray bare = table(0);
    EXPECT_EQ(GposReachedLength(ByteReader(bare)), uint64_t(bare.size()));
    EXPECT_EQ(GposReachedLength(ByteReader(table(3000))), uint64_t(bare.size()));
}

// The GSUB read on open spends from a budget of the bytes reached: an
// alternate subtable whose sets all share one, past the budget of its bytes,
// stays past it however much padding follows.
TEST(GsubReadBudget, PaddingLetsSharedAlternateSetsExpandNoFurther)
{
    // 2,000 covered glyphs all naming one set of 2,000 alternates: four
    // million alternates from 8 KB.
    constexpr uint16_t kShared = 2000;
    const auto shared = [](LayoutAssembly& a) {
        const int s = a.New();
        std::vector<ReachWord> set{{kShared}};
        std::vector<ReachWord> coverage{{2}, {1}, {1}, {kShared}, {0}};
        for (uint16_t g = 1; g <= kShared; ++g)
            set.push_back({g});
        const int setAt = a.Add(set);
        std::vector<ReachWord> words{{1}, Off(a.Add(coverage), s), {kShared}};
        for (uint16_t g = 0; g < kShared; ++g)
            words.push_back(Off(setAt, s));
        a.Set(s, words);
        return s;
    };
    for (size_t tail : {size_t(0), size_t(1) << 20}) {
        const QByteArray bytes = TableOf(3, 0, shared, tail == 0 ? 0 : 100, tail);
        const ByteReader table(bytes);
        ReadBudget budget = GsubReadBudget(table);
        const LayoutLists lists = ReadTableLayoutLists(table, budget);
        GsubFeatureData data;
        ReadGsubFeatureLookups(table, lists, uint32_t(kTag1) << 16 | kTag2, 0, 4000, data, budget);
        EXPECT_EQ(data.unread.pastBudget, 1u) << tail;
        EXPECT_EQ(data.unread.damaged, 0u) << tail;
        EXPECT_TRUE(data.alternates.empty()) << tail;
    }
}

// The lists read on their own (as a save reads them, and a template font's
// vertical forms) spend from the budget of the bytes reached too: 2,000
// script records sharing one Script whose 2,000 language records share one
// LangSys, four million copies from 24 KB, stay past it with a megabyte
// nothing points at after them.
TEST(GsubReadBudget, ListsSharedPastTheBudgetStayPastItWhateverFollows)
{
    constexpr uint16_t kShared = 2000;
    for (size_t tail : {size_t(0), size_t(1) << 20}) {
        LayoutAssembly a;
        const int header = a.New(), scriptList = a.New(), script = a.New();
        const int langSys = a.Add({{0}, {0xFFFF}, {1}, {0}});
        const int featureList = a.Add({{0}});
        const int lookupList = a.Add({{0}});
        std::vector<ReachWord> scripts{{kShared}};
        std::vector<ReachWord> languages{Off(langSys, script), {kShared}};
        for (uint16_t i = 0; i < kShared; ++i) {
            scripts.insert(scripts.end(), {{uint16_t('s' << 8 | (i >> 8))}, {uint16_t(i)}, Off(script, scriptList)});
            languages.insert(languages.end(), {{uint16_t('l' << 8 | (i >> 8))}, {uint16_t(i)}, Off(langSys, script)});
        }
        a.Set(header, {{1}, {0}, Off(scriptList, header), Off(featureList, header), Off(lookupList, header)});
        a.Set(scriptList, scripts);
        a.Set(script, languages);
        const QByteArray bytes = a.Bytes(0, tail);
        const ByteReader table(bytes);
        EXPECT_THROW(ReadTableLayoutLists(table, GsubReadBudget(table)), ReadBudgetExceeded) << tail;
        EXPECT_THROW(ReadTableLayoutLists(table, GposReadBudget(table)), ReadBudgetExceeded) << tail;
    }
}

} // namespace
