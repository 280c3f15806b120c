// The per-character page's work: its pairs in sorted rows, the filter shown
// and taken off, the typed text cut to the glyphs the page can show, and the
// pairs written back into the document's stores.

#include "sheets/CharKerningWork.h"

#include "KerningFonts.h"

#include <functional>
#include <optional>

namespace {

TEST(KernPairList, SetKeepsOrderAndEachCombinationOnce)
{
    KernPairList pairs;
    EXPECT_TRUE(SetKernPair(pairs, 0x8000, 5, -10).inserted); // compared unsigned
    EXPECT_TRUE(SetKernPair(pairs, 7, 9, -20).inserted);
    const KernPairPlace middle = SetKernPair(pairs, 7, 3, -30);
    EXPECT_EQ(middle.index, 0);
    const KernPairPlace again = SetKernPair(pairs, 7, 9, -40);
    EXPECT_FALSE(again.inserted);
    EXPECT_EQ(again.index, 1);
    EXPECT_EQ(pairs, (KernPairList{{7, 3, -30}, {7, 9, -40}, {0x8000, 5, -10}}));
    EXPECT_EQ(FindKernPair(pairs, 0x8000, 5), 2);
    EXPECT_EQ(RemoveKernPair(pairs, 7, 3), 0);
    EXPECT_EQ(RemoveKernPair(pairs, 7, 3), -1);
    EXPECT_EQ(FindKernPair(pairs, 7, 3), -1);
}

TEST(KernPairList, ReadsBoxTextsAsTheValueBoxesDo)
{
    const struct {
        const char* text;
        long long value;
    } cases[] = {{"-120", -120}, {"+30", 30}, {"", 0}, {"-", 0}, {"abc", 0}, {"12ab", 12}, {"30001", 30001}};
    for (const auto& c : cases)
        EXPECT_EQ(ReadDecimalValue(QString::fromUtf8(c.text)), c.value) << c.text;
    EXPECT_TRUE(IsKerningValueInRange(30000));
    EXPECT_TRUE(IsKerningValueInRange(-30000));
    EXPECT_FALSE(IsKerningValueInRange(30001));
    EXPECT_FALSE(IsKerningValueInRange(-30001));
}

class CharKerningWorkTest : public RecordedMessagesTest {
protected:
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        m_doc = OpenAj1Small();
        A = GlyphOf(*m_doc, u'A');
        V = GlyphOf(*m_doc, u'V');
    }
    std::unique_ptr<CKivrelDoc> m_doc;
    uint16_t A = 0, V = 0;
};

TEST_F(CharKerningWorkTest, LoadsBothStoresAsSortedLists)
{
    CCharKerningWork work;
    work.Load(*m_doc, A, false);
    const KernPairList horizontal = work.Pairs(false).ToList();
    ASSERT_FALSE(horizontal.empty());
    EXPECT_TRUE(std::is_sorted(horizontal.begin(), horizontal.end(),
                               [](auto& a, auto& b) { return CompareKernFlatData(a, b) < 0; }));
    const int av = FindKernPair(horizontal, A, V);
    ASSERT_GE(av, 0);
    EXPECT_EQ(horizontal[size_t(av)].value, -80);
    EXPECT_FALSE(work.Pairs(true).empty());
}

TEST_F(CharKerningWorkTest, FilterOnAndOffRestoresTheCollectionAndKeepsDeletions)
{
    CCharKerningWork work;
    work.Load(*m_doc, A, false);
    const KernPairList all = work.Pairs(false).ToList();
    work.SetFilter(true);
    for (const KernFlatData& pair : work.Pairs(false))
        EXPECT_EQ(pair.first, A);
    EXPECT_EQ(work.Pairs(false).size(), FirstGlyphRun(all, A).size());
    work.SetFilter(false);
    EXPECT_EQ(work.Pairs(false), all);

    work.SetFilter(true);
    ASSERT_GE(RemoveKernPair(work.Pairs(false), A, V), 0);
    work.SetFilter(false);
    EXPECT_EQ(FindKernPair(work.Pairs(false), A, V), -1);
    EXPECT_EQ(work.Pairs(false).size(), all.size() - 1);
}

TEST_F(CharKerningWorkTest, VerticalPairsAreKeyedByTheVerticalForm)
{
    const uint16_t comma = GlyphOf(*m_doc, u'、');
    const uint16_t verticalComma = m_doc->GetVrt2Glyph(comma);
    ASSERT_NE(verticalComma, 0xFFFF);
    CCharKerningWork work;
    work.Load(*m_doc, comma, true);
    EXPECT_EQ(work.KeyGlyph(true), verticalComma);
    EXPECT_EQ(work.KeyGlyph(false), comma);
    ASSERT_FALSE(work.Pairs(true).empty());
    for (const KernFlatData& pair : work.Pairs(true))
        EXPECT_EQ(pair.first, verticalComma);
    // Applying under the filter writes the whole collection back.
    const auto vkrn = m_doc->m_vkrn;
    const auto kern = m_doc->m_kern;
    work.ApplyTo(*m_doc);
    EXPECT_EQ(m_doc->m_vkrn, vkrn);
    EXPECT_EQ(m_doc->m_kern, kern);
}

TEST_F(CharKerningWorkTest, TypedTextIsCutToTheGlyphsThePageShows)
{
    CCharKerningWork work;
    work.Load(*m_doc, A, false);
    EXPECT_EQ(work.ParseText(*m_doc, false, QStringLiteral("AVAVAV")).size(), 5u);
    EXPECT_EQ(work.ParseText(*m_doc, false, QStringLiteral("A\u0001V")).size(), 2u); // no glyph: dropped
    work.SetFilter(true);
    EXPECT_EQ(work.ParseText(*m_doc, false, QStringLiteral("VWY")), (std::vector<uint16_t>{A, V}));
    EXPECT_EQ(work.ParseText(*m_doc, false, QString()), (std::vector<uint16_t>{A}));
}

TEST_F(CharKerningWorkTest, ApplyWritesEditsAndEmptyCollectionsEmptyTheStores)
{
    CCharKerningWork work;
    work.Load(*m_doc, A, false);
    SetKernPair(work.Pairs(false), A, V, -120);
    work.ApplyTo(*m_doc);
    std::vector<GPOS_kern2> pairs;
    ASSERT_TRUE(m_doc->GetKernPairs(A, pairs));
    EXPECT_NE(std::find(pairs.begin(), pairs.end(), GPOS_kern2{V, -120}), pairs.end());

    work.Pairs(false).ReplaceShown({});
    work.Pairs(true).ReplaceShown({});
    work.ApplyTo(*m_doc);
    EXPECT_TRUE(m_doc->m_kern.empty());
    EXPECT_TRUE(m_doc->m_vkrn.empty());
}

} // namespace

namespace {

// What the font held as read (or last saved) stays the font's at every
// opening of the sheet: a pair an earlier OK took out, typed again at a
// later opening, goes back where the font held it, at no cost, so that in a
// font whose lookups fill the LookupList's reach it fits where a new pair
// beside it does not.
TEST(CharKerningWorkHeld, APairTakenOutAtAnEarlierOpeningStillCountsAsHeld)
{
    const auto doc = OpenKerningFont(FixturePath(QStringLiteral("kern-overfull.otf")));
    const uint16_t a = GlyphOf(*doc, u'あ');
    const uint16_t i = GlyphOf(*doc, u'い');
    const uint16_t wa = GlyphOf(*doc, u'ヷ');
    const uint16_t wi = GlyphOf(*doc, u'ヸ');
    CCharKerningWork first;
    first.Load(*doc, a, false);
    ASSERT_GE(RemoveKernPair(first.Pairs(false), a, i), 0);
    ASSERT_EQ(FindKernPair(first.Pairs(false), wa, wi), -1);
    first.ApplyTo(*doc);

    CCharKerningWork second;
    second.Load(*doc, a, false);
    EXPECT_EQ(FindKernPair(second.Pairs(false), a, i), -1);
    const GposStoreSnapshot stores = doc->CurrentGposStores();
    CKernPairRows typedBack = second.Pairs(false);
    typedBack.Set(a, i, -9);
    EXPECT_TRUE(second.FitsInFont(*doc, stores, false, typedBack));
    CKernPairRows beside = typedBack;
    beside.Set(wa, wi, -9);
    EXPECT_FALSE(second.FitsInFont(*doc, stores, false, beside));
}

// OK with nothing changed writes nothing back: a store the page flattened
// (a pair the font names twice, in a later subtable or a second lookup)
// stays as read; an edit writes its orientation's store alone.
TEST(CharKerningWorkApply, AStoreLeftAsLoadedIsNotWrittenBack)
{
    const auto doc = OpenKerningFont(FixturePath(QStringLiteral("keep-kern-twice.otf")));
    const GposStoreSnapshot read = doc->CurrentGposStores();
    const uint16_t a = GlyphOf(*doc, u'あ');
    const uint16_t i = GlyphOf(*doc, u'い');
    CCharKerningWork work;
    work.Load(*doc, a, true);
    size_t named = 0;
    for (const GPOS_PairEntry& entry : doc->m_kern)
        named += entry.pairs.size();
    ASSERT_LT(work.Pairs(false).TotalSize(), named) << "the font names a pair twice";
    work.SetFilter(false);
    work.ApplyTo(*doc);
    EXPECT_EQ(doc->CurrentGposStores(), read);

    SetKernPair(work.Pairs(false), a, i, -70);
    work.ApplyTo(*doc);
    const KernPairList written = FlattenPairStore(doc->m_kern);
    const int found = FindKernPair(written, a, i);
    ASSERT_GE(found, 0);
    EXPECT_EQ(written[size_t(found)].value, -70);
    EXPECT_EQ(doc->m_vkrn, read.vkrn);
}

} // namespace

namespace {

// The store's entry of a first glyph, or none.
std::optional<GPOS_PairEntry> EntryOf(const std::vector<GPOS_PairEntry>& store, uint16_t first)
{
    for (const GPOS_PairEntry& entry : store)
        if (entry.first == first)
            return entry;
    return std::nullopt;
}

// What the page changed reaches the stores first glyph by first glyph,
// however the filter stood when each change was made, both in the question
// a key asks (PutInto) and when the sheet is applied; the entries of every
// other first glyph stay as the store held them, a pair the font names
// twice included.
TEST(CharKerningWorkChanges, EveryChangeReachesTheStoresAndNothingElseMoves)
{
    enum class Route { Question, Apply };
    const struct {
        const char* name;
        bool filterFirst; // the filter at the first change, turned over for the second
        Route route;
    } cases[] = {
        {"unfiltered, then filtered, asked", false, Route::Question},
        {"unfiltered, then filtered, applied", false, Route::Apply},
        {"filtered, then unfiltered, asked", true, Route::Question},
        {"filtered, then unfiltered, applied", true, Route::Apply},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto doc = OpenKerningFont(FixturePath(QStringLiteral("keep-kern-twice.otf")));
        const GposStoreSnapshot read = doc->CurrentGposStores();
        const uint16_t a = GlyphOf(*doc, u'あ');
        const uint16_t i = GlyphOf(*doc, u'い');
        const uint16_t u = GlyphOf(*doc, u'う');
        const std::optional<GPOS_PairEntry> twice = EntryOf(read.kern, a);
        ASSERT_TRUE(twice.has_value());
        ASSERT_GT(twice->pairs.size(), FirstGlyphRun(FlattenPairStore(read.kern), a).size()) << "the font names a pair of あ twice";

        CCharKerningWork work;
        work.Load(*doc, u, c.filterFirst);
        // A pair of the key glyph under the filter, one of another first
        // glyph without it, in either order.
        const std::function<void()> keyPair = [&] { SetKernPair(work.Pairs(false), u, i, -31); };
        const std::function<void()> otherPair = [&] { SetKernPair(work.Pairs(false), i, u, -32); };
        (c.filterFirst ? keyPair : otherPair)();
        work.SetFilter(!c.filterFirst);
        (c.filterFirst ? otherPair : keyPair)();

        GposStoreSnapshot stores = doc->CurrentGposStores();
        if (c.route == Route::Question)
            work.PutInto(stores);
        else
            work.ApplyTo(*doc);
        const std::vector<GPOS_PairEntry>& kern = c.route == Route::Question ? stores.kern : doc->m_kern;
        const KernPairList written = FlattenPairStore(kern);
        const auto value = [&](uint16_t first, uint16_t second) {
            const int at = FindKernPair(written, first, second);
            return at < 0 ? 0 : written[size_t(at)].value;
        };
        EXPECT_EQ(value(u, i), -31);
        EXPECT_EQ(value(i, u), -32);
        for (const GPOS_PairEntry& entry : read.kern) {
            if (entry.first != u && entry.first != i)
                EXPECT_EQ(EntryOf(kern, entry.first), entry) << "first glyph " << entry.first;
        }
    }
}

} // namespace
