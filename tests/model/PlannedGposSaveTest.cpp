// The capacity question plans the GPOS a save would write, and a save of the
// same stores writes that table. Whatever was asked in between (edits made
// after the question, an edit undone), the saved table is the one a
// document that never asked writes for the same stores.

#include "common/TestSupport.h"
#include "model/KivrelDoc.h"
#include "platform/CodeConversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// One step of a kerning session: the pairs of a first glyph set, or (an
// undo) set back to those the font was read with; then the capacity asked
// or not.
struct KernStep {
    char16_t first;
    std::vector<std::pair<char16_t, int16_t>> pairs;
    bool ask;
    bool undo = false;
};

struct PlannedSaveCase {
    const char* name;
    std::vector<KernStep> steps;
};

class PlannedGposSave : public RecordedMessagesTest, public ::testing::WithParamInterface<PlannedSaveCase> {
protected:
    static void Open(CKivrelDoc& doc)
    {
        doc.m_LoadContext.byAutomation = true;
        ASSERT_TRUE(doc.LoadFontFile(FixturePath("keep-kern-twice.otf")));
    }

    static uint16_t Glyph(const CKivrelDoc& doc, char16_t c) { return doc.GetGlyphIndex(c, 0, CodeKind::Unicode, 0); }

    static void Apply(CKivrelDoc& doc, const KernStep& step, bool ask)
    {
        const uint16_t first = Glyph(doc, step.first);
        std::vector<GPOS_kern2> pairs;
        if (step.undo) {
            const GposStoreSnapshot& read = doc.m_GPOSSaved.stores;
            const auto held = std::find_if(read.kern.begin(), read.kern.end(),
                                           [&](const GPOS_PairEntry& entry) { return entry.first == first; });
            if (held != read.kern.end())
                pairs = held->pairs;
        }
        for (const auto& [second, value] : step.pairs)
            pairs.push_back({Glyph(doc, second), value});
        doc.SetKernPairs(first, pairs);
        if (ask)
            EXPECT_TRUE(doc.GposStoresFit(doc.CurrentGposStores()));
    }

    static QByteArray SavedGpos(CKivrelDoc& doc)
    {
        EXPECT_TRUE(doc.RebuildGPOSForSave());
        return doc.m_GPOSPlanned;
    }
};

TEST_P(PlannedGposSave, WritesWhatAFreshPlanWrites)
{
    CKivrelDoc asking;
    CKivrelDoc fresh;
    Open(asking);
    Open(fresh);
    ASSERT_NE(Glyph(asking, u'か'), 0);
    for (const KernStep& step : GetParam().steps) {
        Apply(asking, step, step.ask);
        Apply(fresh, step, false);
    }
    ASSERT_EQ(asking.CurrentGposStores(), fresh.CurrentGposStores());
    const QByteArray planned = SavedGpos(asking);
    EXPECT_FALSE(planned.isEmpty());
    EXPECT_EQ(planned, SavedGpos(fresh));
    EXPECT_TRUE(NothingShown());
}

// あ-い is held by both kern lookups of the font; か has no horizontal pair.
const PlannedSaveCase kPlannedSaveCases[] = {
    {"SavedAsAsked", {{u'か', {{u'く', -20}}, true}}},
    {"ChangedAfterTheQuestion", {{u'か', {{u'く', -20}}, true}, {u'あ', {{u'い', -7}}, false}}},
    {"UndoneAfterTheQuestion",
     {{u'か', {{u'く', -20}}, true}, {u'あ', {{u'い', -7}}, true}, {u'あ', {}, false, true}}},
    {"AskedAgainAfterAnUndo",
     {{u'か', {{u'く', -20}}, true}, {u'あ', {{u'い', -7}}, true}, {u'あ', {}, true, true}}},
    {"AllUndone", {{u'か', {{u'く', -20}}, true}, {u'か', {}, false, true}}},
};

INSTANTIATE_TEST_SUITE_P(Sessions, PlannedGposSave, ::testing::ValuesIn(kPlannedSaveCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
