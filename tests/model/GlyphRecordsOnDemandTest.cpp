// Glyph records made when first asked for: the array behaves as the vector
// it stands in for, and after an open every record and every glyph's code
// and selector are what building them all at once gives.

#include "common/TestSupport.h"
#include "model/KivrelDoc.h"
#include "model/LazyRecordArray.h"

#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>

namespace {

struct Numbered {
    int value = -1;
};

TEST(LazyRecordArray, RecordsAreMadeOncePerPageFilledAndNeverMove)
{
    constexpr size_t kCount = 2 * LazyRecordArray<Numbered>::kPageSize + 3;
    LazyRecordArray<Numbered> array(kCount);
    std::vector<size_t> filledPages;
    array.SetPageFiller([&](size_t first, std::span<Numbered> records) {
        filledPages.push_back(first);
        for (size_t i = 0; i < records.size(); ++i)
            records[i].value = int(first + i);
    });
    EXPECT_EQ(array.size(), kCount);
    EXPECT_TRUE(filledPages.empty());

    Numbered& last = array[kCount - 1];
    EXPECT_EQ(last.value, int(kCount - 1));
    last.value = 7;
    const LazyRecordArray<Numbered>& constView = array;
    EXPECT_EQ(&constView[kCount - 1], &last);
    EXPECT_EQ(constView[5].value, 5); // a const read makes the record it names
    array[6].value = 60;
    EXPECT_EQ(constView[6].value, 60);
    EXPECT_EQ(filledPages, (std::vector<size_t>{2 * LazyRecordArray<Numbered>::kPageSize, 0}));
    // Asking whether a record is made makes nothing.
    EXPECT_EQ(array.IfMade(6), &array[6]);
    EXPECT_EQ(array.IfMade(LazyRecordArray<Numbered>::kPageSize), nullptr);
    EXPECT_THROW(array.IfMade(kCount), std::out_of_range);
    EXPECT_EQ(filledPages.size(), 2u);

    // A walk makes the rest and sees each record once, in order.
    const int sum = std::accumulate(array.begin(), array.end(), 0,
                                    [](int total, const Numbered& record) { return total + record.value; });
    const int expected = int(kCount * (kCount - 1) / 2) - int(kCount - 1) + 7 - 6 + 60;
    EXPECT_EQ(sum, expected);
    EXPECT_EQ(filledPages.size(), 3u);
    EXPECT_EQ(&array[kCount - 1], &last);

    EXPECT_THROW(array.at(kCount), std::out_of_range);
    EXPECT_TRUE(LazyRecordArray<Numbered>().empty());
}

class GlyphRecordsOnDemand : public RecordedMessagesTest {};

// A document with the opened one's lists, its records and maps built in
// full the way a new font builds them.
void BuildAllAtOnce(const CKivrelDoc& opened, CKivrelDoc& reference)
{
    reference.m_FontKind = opened.m_FontKind;
    reference.m_FontFacts = opened.m_FontFacts;
    reference.m_cmap = opened.m_cmap;
    reference.m_vert = opened.m_vert;
    reference.m_vrt2 = opened.m_vrt2;
    reference.m_aaltSingles = opened.m_aaltSingles;
    reference.m_aaltAlternates = opened.m_aaltAlternates;
    reference.m_UnicodeIVS = opened.m_UnicodeIVS;
    reference.AllocateGlyphRecords(int(opened.m_CharData.size()));
    for (const CLMT_vert& pair : reference.m_vert)
        reference.MarkVerticalGlyphPair(pair.horizontal, pair.vertical);
    reference.AttachAlternateGlyphs();
    reference.BuildGlyphUnicodeMap();
}

TEST_F(GlyphRecordsOnDemand, RecordsAndCodesAfterAnOpenEqualThoseBuiltAllAtOnce)
{
    const QString fonts[] = {QStringLiteral("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"),
                             FixturePath(QStringLiteral("aj1-small.otf"))};
    for (const QString& font : fonts) {
        SCOPED_TRACE(font.toStdString());
        CKivrelDoc doc;
        doc.m_LoadContext.byAutomation = true;
        doc.m_LoadContext.automationFace = 0;
        ASSERT_TRUE(doc.LoadFontFile(font));
        ASSERT_FALSE(doc.m_vert.empty());
        CKivrelDoc reference;
        BuildAllAtOnce(doc, reference);

        constexpr uint16_t kVerticalBits = CharFlag::VerticalForm | CharFlag::HasVerticalForm;
        size_t withAlternates = 0;
        for (uint32_t glyph = 0; glyph < doc.m_CharData.size(); ++glyph) {
            const CCharData& record = doc.m_CharData[glyph];
            const CCharData& expected = reference.m_CharData[glyph];
            ASSERT_EQ(record.m_Flags & kVerticalBits, expected.m_Flags & kVerticalBits) << glyph;
            ASSERT_EQ(record.m_Alternates, expected.m_Alternates) << glyph;
            withAlternates += record.m_Alternates.empty() ? 0 : 1;
            uint32_t code = 0, selector = 0, expectedCode = 0, expectedSelector = 0;
            doc.GetGlyphUnicodeAndSelector(glyph, code, selector);
            reference.GetGlyphUnicodeAndSelector(glyph, expectedCode, expectedSelector);
            ASSERT_EQ(code, expectedCode) << glyph;
            ASSERT_EQ(selector, expectedSelector) << glyph;
        }
        EXPECT_GT(withAlternates, 0u);
        EXPECT_EQ(doc.m_aGlyphVariation, reference.m_aGlyphVariation);
    }
}

} // namespace
