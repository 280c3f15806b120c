// A change to a font's kerning or proportional metrics is refused exactly
// when a save could not write it: the capacity question and the save agree
// on every font and change below, and what a save writes reads back as the
// stores that were asked about, and passes ots-sanitize wherever the font
// did. A font whose lookups the save keeps as read
// takes a new pair however many it holds, and an edit the font's own
// subtable cannot take is refused rather than written by a rebuild that
// would lose the font's lookups.

#include "common/TestSupport.h"
#include "common/TestTimeLimit.h"
#include "common/MessageRecorder.h"
#include "model/KivrelDoc.h"
#include "model/SfntFixtures.h"
#include "platform/CodeConversion.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

bool OpenCapacityFont(CKivrelDoc& doc, const QString& path)
{
    doc.m_LoadContext.byAutomation = true;
    return doc.LoadFontFile(path);
}

uint16_t Glyph(const CKivrelDoc& doc, char16_t c)
{
    return doc.GetGlyphIndex(c, 0, CodeKind::Unicode, 0);
}

// The pair's value in the store: set, or added in the order of second glyphs.
void PutPair(std::vector<GPOS_PairEntry>& store, uint16_t first, uint16_t second, int16_t value)
{
    auto entry = std::find_if(store.begin(), store.end(), [&](const GPOS_PairEntry& e) { return e.first == first; });
    if (entry == store.end()) {
        GPOS_PairEntry added;
        added.first = first;
        entry = store.insert(std::upper_bound(store.begin(), store.end(), first,
                                              [](uint16_t g, const GPOS_PairEntry& e) { return g < e.first; }),
                             added);
    }
    auto pair = std::lower_bound(entry->pairs.begin(), entry->pairs.end(), second,
                                 [](const GPOS_PairValue& p, uint16_t g) { return p.second < g; });
    if (pair != entry->pairs.end() && pair->second == second)
        pair->value = value;
    else
        entry->pairs.insert(pair, GPOS_PairValue{second, value});
}

void PutSingle(std::vector<GPOS_SingleAdjustment>& store, uint16_t glyph, int16_t placement, int16_t advance)
{
    auto at = std::find_if(store.begin(), store.end(), [&](const GPOS_SingleAdjustment& e) { return e.glyph == glyph; });
    if (at == store.end())
        at = store.insert(std::upper_bound(store.begin(), store.end(), glyph,
                                           [](uint16_t g, const GPOS_SingleAdjustment& e) { return g < e.glyph; }),
                          GPOS_SingleAdjustment{glyph, 0, 0});
    at->placement = placement;
    at->advance = advance;
}

void RemovePair(std::vector<GPOS_PairEntry>& store, uint16_t first, uint16_t second)
{
    for (GPOS_PairEntry& entry : store) {
        if (entry.first == first)
            std::erase_if(entry.pairs.edit(), [&](const GPOS_PairValue& p) { return p.second == second; });
    }
    std::erase_if(store, [](const GPOS_PairEntry& e) { return e.pairs.empty(); });
}

// The first entry of the store goes.
void RemoveFirstSingle(std::vector<GPOS_SingleAdjustment>& store)
{
    ASSERT_FALSE(store.empty());
    store.erase(store.begin());
}

// The class pair's value in the first class set.
void PutClassPair(std::vector<KerningClassPairValues>& sets, uint16_t first, uint16_t second, int16_t value)
{
    ASSERT_FALSE(sets.empty());
    std::vector<ClassPairValues>& values = sets.front().values;
    const auto at = std::find_if(values.begin(), values.end(),
                                 [&](const ClassPairValues& v) { return v.firstClass == first && v.secondClass == second; });
    if (at != values.end())
        at->value = value;
    else
        values.push_back({first, second, value});
}

TEST(SavedGposCapacity, AChangeIsRefusedExactlyWhenTheSaveCannotWriteIt)
{
    AllowLongerTestTime(3);
    using Edit = std::function<void(const CKivrelDoc&, GposStoreSnapshot&)>;
    const struct {
        const char* name;
        const char* font;
        Edit edit;
        bool fits;
    } cases[] = {
        // 13,000 plain pairs and one that also moves its second glyph, in a
        // subtable of its own: each subtable keeps its own value format.
        {"a new pair beside 13,000", "lookups-many-pairs.otf",
         [](const CKivrelDoc& d, GposStoreSnapshot& s) { PutPair(s.kern, Glyph(d, u'か'), Glyph(d, u'く'), -30); }, true},
        {"a plain pair of the 13,000 changed", "lookups-many-pairs.otf",
         [](const CKivrelDoc&, GposStoreSnapshot& s) { PutPair(s.kern, 1, 1, -77); }, true},
        {"the pair that moves its second glyph changed", "lookups-many-pairs.otf",
         [](const CKivrelDoc& d, GposStoreSnapshot& s) { PutPair(s.kern, Glyph(d, u'ん'), Glyph(d, u'あ'), -25); },
         true},
        {"a new vertical pair beside 13,000", "lookups-many-pairs.otf",
         [](const CKivrelDoc& d, GposStoreSnapshot& s) { PutPair(s.vkrn, Glyph(d, u'か'), Glyph(d, u'く'), -30); },
         true},
        {"palt changed beside 13,000 pairs", "lookups-many-pairs.otf",
         [](const CKivrelDoc& d, GposStoreSnapshot& s) { PutSingle(s.palt, Glyph(d, u'あ'), -5, -25); }, true},
        {"vpal added beside 13,000 pairs", "lookups-many-pairs.otf",
         [](const CKivrelDoc& d, GposStoreSnapshot& s) { PutSingle(s.vpal, Glyph(d, u'い'), -4, -8); }, true},
        // The class subtable fills its offsets with X placements alone: a
        // class value needs an X advance in every record, which it cannot take.
        {"a class value where every class record would grow", "lookups-classes-full.otf",
         [](const CKivrelDoc&, GposStoreSnapshot& s) { PutClassPair(s.kernClasses, 1, 1, -30); }, false},
        // A pair typed where the class applies goes into a pair subtable of
        // its own just before it.
        {"a pair typed where the full class subtable applies", "lookups-classes-full.otf",
         [](const CKivrelDoc&, GposStoreSnapshot& s) { PutPair(s.kern, 2, 2, -30); }, true},
        {"a pair after the full class subtable changed", "lookups-classes-full.otf",
         [](const CKivrelDoc&, GposStoreSnapshot& s) { PutPair(s.kern, 190, 191, -20); }, true},
        // Lookups up to the reach of the LookupList's 16-bit offsets leave no
        // room for the lookup a new pair needs.
        {"a new pair where the lists are full", "keep-lookups-brim.otf",
         [](const CKivrelDoc& d, GposStoreSnapshot& s) { PutPair(s.kern, Glyph(d, u'あ'), Glyph(d, u'い'), -60); },
         false},
        // A removal at the brim of the LookupList needs no room it does not free.
        {"a pair removed where the lists are full", "kern-overfull.otf",
         [](const CKivrelDoc& d, GposStoreSnapshot& s) { RemovePair(s.kern, Glyph(d, u'あ'), Glyph(d, u'い')); }, true},
        {"a vertical pair removed where the lists are full", "kern-overfull.otf",
         [](const CKivrelDoc& d, GposStoreSnapshot& s) { RemovePair(s.vkrn, Glyph(d, u'か'), Glyph(d, u'き')); }, true},
        {"palt removed where the lists are full", "kern-overfull.otf",
         [](const CKivrelDoc&, GposStoreSnapshot& s) { RemoveFirstSingle(s.palt); }, true},
        {"vpal removed where the lists are full", "kern-overfull.otf",
         [](const CKivrelDoc&, GposStoreSnapshot& s) { RemoveFirstSingle(s.vpal); }, true},
        {"palt removed in the Japanese font at the brim", "aj1-lookups-brim.otf",
         [](const CKivrelDoc&, GposStoreSnapshot& s) { RemoveFirstSingle(s.palt); }, true},
        {"vpal removed in the Japanese font at the brim", "aj1-lookups-brim.otf",
         [](const CKivrelDoc&, GposStoreSnapshot& s) { RemoveFirstSingle(s.vpal); }, true},
        {"palt changed in the Japanese font at the brim", "aj1-lookups-brim.otf",
         [](const CKivrelDoc&, GposStoreSnapshot& s) { s.palt.front().advance -= 10; }, true},
        // A chained rule naming a lookup index past the list names no
        // lookup: the new pair's lookup goes after the font's.
        {"a new pair where a chained rule names a lookup past the list", "keep-chain-stray.otf",
         [](const CKivrelDoc& d, GposStoreSnapshot& s) { PutPair(s.kern, Glyph(d, u'A'), Glyph(d, u'W'), -40); }, true},
        {"a new pair in per-script lookups", "lookups-scripts.otf",
         [](const CKivrelDoc& d, GposStoreSnapshot& s) { PutPair(s.kern, Glyph(d, u'さ'), Glyph(d, u'し'), -8); }, true},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = dir.filePath(QString::fromLatin1(c.font));
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(FixturePath(QString::fromLatin1(c.font)), target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        CKivrelDoc doc;
        ASSERT_TRUE(OpenCapacityFont(doc, target));
        GposStoreSnapshot stores = doc.CurrentGposStores();
        c.edit(doc, stores);
        ASSERT_NE(stores, doc.CurrentGposStores());
        EXPECT_EQ(doc.GposStoresFit(stores), c.fits);

        doc.m_kern = stores.kern;
        doc.m_vkrn = stores.vkrn;
        doc.m_palt = stores.palt;
        doc.m_vpal = stores.vpal;
        doc.m_kernClasses = stores.kernClasses;
        doc.m_vkrnClasses = stores.vkrnClasses;
        doc.SetModifiedFlag(true);
        MessageRecorder::instance().clear();
        EXPECT_EQ(doc.WriteFontFile(target), c.fits);
        const auto messages = MessageRecorder::instance().messages();
        MessageRecorder::instance().clear();
        if (!c.fits) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_TRUE(messages[0].text.contains(QStringLiteral("格納容量をオーバーしました"))) << messages[0].text.toStdString();
            continue;
        }
        CKivrelDoc again;
        ASSERT_TRUE(OpenCapacityFont(again, target));
        // The class sets now lie where the save wrote them, and the document
        // knows them there as a new open does.
        GposStoreSnapshot reread = again.CurrentGposStores();
        EXPECT_TRUE(reread == doc.CurrentGposStores());
        EXPECT_TRUE(SameClassKerning(reread.kernClasses, stores.kernClasses));
        EXPECT_TRUE(SameClassKerning(reread.vkrnClasses, stores.vkrnClasses));
        reread.kernClasses = stores.kernClasses;
        reread.vkrnClasses = stores.vkrnClasses;
        EXPECT_TRUE(reread == stores);
        if (Sanitizes(FixturePath(QString::fromLatin1(c.font))))
            EXPECT_TRUE(Sanitizes(target));
    }
}

} // namespace
