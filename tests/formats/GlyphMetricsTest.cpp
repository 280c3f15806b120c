/*
 * Checks that glyphs past the long metrics read and write their advance through the last one, and
 * that a document without metrics reads zero and ignores the write.
 */
#include "model/KivrelDoc.h"

#include <gtest/gtest.h>

namespace {

// 200 glyphs, 100 long metrics: glyphs 100..199 share the last one.
class AdvanceWidth : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Glyph g gets advance g + 1, so each value names its entry: 100 can only come from entry
        // 99.
        for (uint16_t g = 0; g < 100; ++g)
            doc.m_hmtx.hMetrics.push_back({static_cast<uint16_t>(g + 1), 0});
        doc.m_hmtx.leftSideBearing.assign(100, 0);
    }
    CKivrelDoc doc;
};

TEST_F(AdvanceWidth, GlyphsBeyondTheLongMetricsShareTheLastOne)
{
    EXPECT_EQ(doc.GetAdvanceWidth(0), 1);
    EXPECT_EQ(doc.GetAdvanceWidth(99), 100);
    EXPECT_EQ(doc.GetAdvanceWidth(150), 100);

    // The write lands in entry 99, so glyph 199 changes too while 98 keeps its own.
    doc.SetAdvanceWidth(150, 500);
    EXPECT_EQ(doc.m_hmtx.hMetrics[99].advanceWidth, 500);
    EXPECT_EQ(doc.GetAdvanceWidth(199), 500);
    EXPECT_EQ(doc.GetAdvanceWidth(98), 99);
}

TEST(AdvanceWidthWithoutMetrics, ReadsZeroAndWritesNothing)
{
    CKivrelDoc doc;
    doc.SetAdvanceWidth(0, 500);
    EXPECT_EQ(doc.GetAdvanceWidth(0), 0);
    EXPECT_TRUE(doc.m_hmtx.hMetrics.empty());
}

} // namespace
