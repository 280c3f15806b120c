// The per-character page on a font whose first glyphs share their pair sets
// (gpos-million-pairs.otf: 10 sets of 7,991 pairs, each named by 12 first
// glyphs): what the user types, retypes or takes out reaches the document's
// store for that first glyph alone, and every other first glyph keeps the
// very list it was read with, its sharers included.

#include "KerningSheetDriver.h"

#include <optional>

namespace {

constexpr int kCharBox = 1385;
constexpr int kFirstValueBox = 1372;
constexpr int kFilterBox = 1370;

struct SharedListEdit {
    const char* name;
    // The glyph the sheet is opened on (the filter's key glyph).
    uint16_t edited;
    bool filter;
    QString text;
    // Typed into the first value box in turn.
    QStringList values;
    uint16_t first;
    uint16_t second;
    // The pair's value after OK (0: none); nullopt: the first glyph's list stays as read.
    std::optional<int16_t> after;
};

const GPOS_PairEntry* StoreEntryOf(const std::vector<GPOS_PairEntry>& store, uint16_t first)
{
    const auto at = std::find_if(store.begin(), store.end(), [first](const GPOS_PairEntry& e) { return e.first == first; });
    return at == store.end() ? nullptr : &*at;
}

class KerningSharedLists : public RecordedMessagesTest {
protected:
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        ResetKerningSettings();
    }
};

TEST_F(KerningSharedLists, AnEditReachesItsFirstGlyphsStoreAndNothingElse)
{
    const SharedListEdit cases[] = {
        {"a new pair in a shared list", 1, false, QStringLiteral("@2;@7995;"), {QStringLiteral("-7")}, 2, 7995, -7},
        {"a held pair retyped", 1, false, QStringLiteral("@2;@3;"), {QStringLiteral("-9")}, 2, 3, -9},
        {"a held pair taken out", 1, false, QStringLiteral("@2;@3;"), {QString()}, 2, 3, 0},
        {"the last sharer of a set retyped", 1, false, QStringLiteral("@12;@40;"), {QStringLiteral("55")}, 12, 40, 55},
        {"retyped, then back to what it held", 1, false, QStringLiteral("@2;@3;"), {QStringLiteral("-9"), QStringLiteral("-4")},
         2, 3, std::nullopt},
        {"retyped under the filter", 13, true, QStringLiteral("@3;"), {QStringLiteral("-9")}, 13, 3, -9},
        {"a new first glyph", 1, false, QStringLiteral("@7000;@3;"), {QStringLiteral("12")}, 7000, 3, 12},
    };
    for (const SharedListEdit& c : cases) {
        SCOPED_TRACE(c.name);
        const auto doc = OpenKerningFont(FixturePath(QStringLiteral("gpos-million-pairs.otf")));
        const GposStoreSnapshot read = doc->CurrentGposStores();
        const GPOS_PairEntry* held = StoreEntryOf(read.kern, c.first);
        // The set's pairs as read, to tell that no edit went into the list its sharers hold.
        const std::vector<GPOS_PairValue> setAsRead = held ? held->pairs.values() : std::vector<GPOS_PairValue>{};
        ASSERT_EQ(held == nullptr, c.first == 7000);
        ASSERT_TRUE(!held || std::count_if(read.kern.begin(), read.kern.end(), [&](const GPOS_PairEntry& e) {
                                 return e.pairs.Identity() == held->pairs.Identity();
                             }) == 12)
            << "the fixture's first glyphs share the set by twelve";
        WriteSettingDword(QStringLiteral("CharKerningPage"), QStringLiteral("LeftCIDisNowGlyph"), c.filter ? 1 : 0);
        RunKerningSheet(*doc, c.edited, [&](QWidget* d, CKerningSheet& sheet) {
            QWidget* p = &sheet.m_charPage;
            EXPECT_EQ(Control<QCheckBox>(p, kFilterBox)->isChecked(), c.filter);
            PasteInto(Control<QLineEdit>(p, kCharBox), c.text);
            for (const QString& value : c.values)
                PasteInto(Control<QLineEdit>(p, kFirstValueBox), value);
            Click(d, "ok");
        });
        EXPECT_TRUE(NothingShown());
        EXPECT_EQ(doc->m_vkrn, read.vkrn);
        std::vector<uint16_t> firsts;
        for (const GPOS_PairEntry& entry : doc->m_kern) {
            firsts.push_back(entry.first);
            const GPOS_PairEntry* was = StoreEntryOf(read.kern, entry.first);
            if (entry.first == c.first && c.after) {
                std::vector<GPOS_PairValue> expected = setAsRead;
                std::erase_if(expected, [&](const GPOS_PairValue& p) { return p.second == c.second; });
                if (*c.after != 0)
                    expected.insert(std::lower_bound(expected.begin(), expected.end(), GPOS_PairValue{c.second, 0},
                                                     [](auto& a, auto& b) { return a.second < b.second; }),
                                    GPOS_PairValue{c.second, *c.after});
                EXPECT_EQ(entry.pairs.values(), expected);
                continue;
            }
            ASSERT_NE(was, nullptr) << entry.first;
            EXPECT_EQ(entry.pairs.Identity(), was->pairs.Identity()) << "first glyph " << entry.first << " as read";
        }
        std::vector<uint16_t> readFirsts;
        for (const GPOS_PairEntry& entry : read.kern)
            readFirsts.push_back(entry.first);
        if (c.first == 7000)
            readFirsts.insert(std::lower_bound(readFirsts.begin(), readFirsts.end(), c.first), c.first);
        EXPECT_EQ(firsts, readFirsts);
        if (held)
            EXPECT_EQ(held->pairs.values(), setAsRead);
    }
}

} // namespace
