// Near the reach of its offsets, an edited GPOS writes some lookups anew
// until every offset reaches. The forms are found from the sizes they take
// and the table written once; writing the table at every try finds the same
// table, and the sizes find it alone, with no try after them. Held to it
// over every kind of change a key makes, on the fonts filled to the brim of
// their LookupList, one of them with room, and fonts that fit only once
// some of their lookups, not all, are written anew.

#include "common/TestSupport.h"
#include "formats/ByteReader.h"
#include "formats/GposBuilder.h"
#include "formats/GposKeep.h"
#include "formats/GposLookupEdits.h"
#include "model/KivrelDoc.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

void PutFormSearchPair(std::vector<GPOS_PairEntry>& store, uint16_t first, uint16_t second, int16_t value)
{
    auto entry = std::lower_bound(store.begin(), store.end(), first,
                                  [](const GPOS_PairEntry& e, uint16_t g) { return e.first < g; });
    if (entry == store.end() || entry->first != first)
        entry = store.insert(entry, GPOS_PairEntry{first, {}});
    auto pair = std::lower_bound(entry->pairs.begin(), entry->pairs.end(), second,
                                 [](const GPOS_kern2& p, uint16_t g) { return p.second < g; });
    if (pair != entry->pairs.end() && pair->second == second)
        pair->value = value;
    else
        entry->pairs.insert(pair, GPOS_kern2{second, value});
}

GposStores FormSearchStores(const GposStoreSnapshot& s)
{
    return {s.palt, s.vpal, s.kern, s.vkrn, s.kernClasses, s.vkrnClasses};
}

TEST(GposFormSearch, TheFormsFoundBySizeWriteTheTableEveryTryWrites)
{
    using Edit = std::function<bool(const CKivrelDoc&, GposStoreSnapshot&)>;
    const struct {
        const char* name;
        Edit edit;
    } edits[] = {
        {"a new pair",
         [](const CKivrelDoc& d, GposStoreSnapshot& s) {
             PutFormSearchPair(s.kern, 1, uint16_t(d.m_maxp.numGlyphs - 1), -33);
             return true;
         }},
        {"a new vertical pair",
         [](const CKivrelDoc& d, GposStoreSnapshot& s) {
             PutFormSearchPair(s.vkrn, 2, uint16_t(d.m_maxp.numGlyphs - 1), -21);
             return true;
         }},
        {"the first pair retyped",
         [](const CKivrelDoc&, GposStoreSnapshot& s) {
             if (s.kern.empty())
                 return false;
             s.kern.front().pairs.front().value -= 7;
             return true;
         }},
        {"the last pair retyped",
         [](const CKivrelDoc&, GposStoreSnapshot& s) {
             if (s.kern.empty())
                 return false;
             s.kern.back().pairs.back().value += 5;
             return true;
         }},
        {"the first pair removed",
         [](const CKivrelDoc&, GposStoreSnapshot& s) {
             if (s.kern.empty())
                 return false;
             s.kern.front().pairs.erase(s.kern.front().pairs.begin());
             if (s.kern.front().pairs.empty())
                 s.kern.erase(s.kern.begin());
             return true;
         }},
        {"palt changed",
         [](const CKivrelDoc&, GposStoreSnapshot& s) {
             if (s.palt.empty())
                 return false;
             s.palt.front().advance -= 10;
             return true;
         }},
        {"palt added",
         [](const CKivrelDoc& d, GposStoreSnapshot& s) {
             if (!s.palt.empty() && s.palt.back().glyph >= d.m_maxp.numGlyphs - 1)
                 return false;
             s.palt.push_back({uint16_t(d.m_maxp.numGlyphs - 1), -3, -6});
             return true;
         }},
        {"vpal removed",
         [](const CKivrelDoc&, GposStoreSnapshot& s) {
             if (s.vpal.empty())
                 return false;
             s.vpal.erase(s.vpal.begin());
             return true;
         }},
    };
    const char* const fonts[] = {"keep-lookups-brim.otf",    "keep-split-brim.otf",     "kern-overfull.otf",
                                 "kana-lookups-brim.otf",    "aj1-lookups-brim.otf",    "keep-split-overfull.otf",
                                 "keep-many-lookups.otf",    "worsen-one.otf",          "worsen-several.otf",
                                 "worsen-several-past.otf",  "worsen-several-slack.otf", "worsen-extension.otf",
                                 "worsen-extension-past.otf"};
    int written = 0;
    int refused = 0;
    for (const char* font : fonts) {
        CKivrelDoc doc;
        doc.m_LoadContext.byAutomation = true;
        ASSERT_TRUE(doc.LoadFontFile(FixturePath(QString::fromLatin1(font)))) << font;
        const bool kernOnly = GposLayoutForFontKind(doc.m_FontKind) == GposLayoutKind::KernOnly;
        for (const auto& e : edits) {
            SCOPED_TRACE(std::string(font) + ": " + e.name);
            GposStoreSnapshot stores = doc.CurrentGposStores();
            if (!e.edit(doc, stores))
                continue;
            const std::optional<GposLookupEditPlan> plan =
                PlanGposLookupEdits(doc.m_GPOSSaved.table, doc.m_maxp.numGlyphs, FormSearchStores(stores),
                                    FormSearchStores(doc.m_GPOSSaved.stores), kernOnly);
            ASSERT_TRUE(plan.has_value());
            const std::optional<QByteArray> bySizes = WriteEditedGpos(*plan, GposFormSearch::BySizes);
            const std::optional<QByteArray> byWriting = WriteEditedGpos(*plan, GposFormSearch::ByWriting);
            EXPECT_EQ(bySizes, byWriting);
            EXPECT_EQ(WriteEditedGpos(*plan, GposFormSearch::BySizesAlone), byWriting);
            ++(bySizes ? written : refused);
        }
    }
    // Both ends of the search are met: tables that fit and changes refused.
    EXPECT_GT(written, 10);
    EXPECT_GT(refused, 3);
}

// The lookups of a GPOS written among its lists, before the bytes copied
// from the font: in the fonts that fit once some are written anew, those
// that lie before palt's lookup (the first), which is kept as read and
// copied first.
int LookupsWrittenAnew(const QByteArray& gpos)
{
    const ByteReader table(gpos);
    const size_t lookupsAt = table.u16At(8);
    const size_t count = table.u16At(lookupsAt);
    const auto offset = [&](size_t i) { return table.u16At(lookupsAt + 2 + 2 * i); };
    int written = 0;
    for (size_t i = 1; i < count; ++i)
        written += offset(i) < offset(0) ? 1 : 0;
    return written;
}

// A new kerning pair adds a lookup among the lists, which pushes the
// lookups at the brim of the LookupList past it: each of them is written
// anew, in its own form or as an Extension lookup, until the one before
// them still reaches, at 0xFFFF itself, or one byte further, when it is
// written anew as well, and nothing else.
TEST(GposFormSearch, ATableThatFitsOnceSomeLookupsAreWrittenAnewMovesThoseAlone)
{
    const struct {
        const char* font;
        int movedLookups; // of the font's own, besides the added one
    } cases[] = {
        {"worsen-one.otf", 1},           {"worsen-several.otf", 4},   {"worsen-several-past.otf", 5},
        {"worsen-several-slack.otf", 4}, {"worsen-extension.otf", 4}, {"worsen-extension-past.otf", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font);
        CKivrelDoc doc;
        doc.m_LoadContext.byAutomation = true;
        ASSERT_TRUE(doc.LoadFontFile(FixturePath(QString::fromLatin1(c.font))));
        GposStoreSnapshot stores = doc.CurrentGposStores();
        ASSERT_TRUE(stores.kern.empty());
        PutFormSearchPair(stores.kern, 1, uint16_t(doc.m_maxp.numGlyphs - 1), -33);
        const std::optional<GposLookupEditPlan> plan =
            PlanGposLookupEdits(doc.m_GPOSSaved.table, doc.m_maxp.numGlyphs, FormSearchStores(stores),
                                FormSearchStores(doc.m_GPOSSaved.stores),
                                GposLayoutForFontKind(doc.m_FontKind) == GposLayoutKind::KernOnly);
        ASSERT_TRUE(plan.has_value());
        const std::optional<QByteArray> alone = WriteEditedGpos(*plan, GposFormSearch::BySizesAlone);
        ASSERT_TRUE(alone.has_value());
        EXPECT_EQ(alone, WriteEditedGpos(*plan, GposFormSearch::ByWriting));
        EXPECT_EQ(LookupsWrittenAnew(*alone), c.movedLookups + 1);
    }
}

} // namespace
