// The seldom-used arrays of a glyph record: copies of a record own their
// items, an emptied array is as a never-used one, and an unused one reads
// as empty through every route.

#include "model/CharData.h"

#include <gtest/gtest.h>

namespace {

TEST(BoxedVector, RecordCopiesOwnTheirArrays)
{
    CCharData record;
    record.m_Edit.Write().m_CutPiece = {CGlyphPoint(1, 2, PointFlag::OnCurveContourStart), CGlyphPoint(3, 4, PointFlag::ContourEnd)};
    record.m_Alternates.push_back(70);

    CCharData copy = record; // as undo keeps it
    EXPECT_EQ(copy, record);
    std::vector<CGlyphPoint>& piece = copy.m_Edit.Write().m_CutPiece;
    piece[0].x = 99;
    copy.m_Alternates.clear();
    EXPECT_EQ(record.m_Edit->m_CutPiece[0].x, 1);
    EXPECT_EQ(record.m_Alternates, (std::vector<uint16_t>{70}));
    EXPECT_NE(copy, record);

    record = copy; // as undo puts it back
    EXPECT_EQ(record.m_Edit->m_CutPiece[0].x, 99);
    EXPECT_TRUE(record.m_Alternates.empty());
}

TEST(BoxedVector, EmptiedEqualsNeverUsed)
{
    CCharData used;
    used.m_Edit.Write().m_CutRemainder = std::vector<CGlyphPoint>{CGlyphPoint(5, 5, PointFlag::OnCurve)};
    used.m_Edit.Set(&CharEditState::m_CutRemainder, {});
    used.m_Edit.Write().m_CutPiece = std::vector<CGlyphPoint>();
    std::vector<uint16_t>& alternates = used.m_Alternates; // boxed for writing, left empty
    EXPECT_TRUE(alternates.empty());
    EXPECT_EQ(used, CCharData());
}

TEST(BoxedVector, AnUnusedArrayReadsAsEmpty)
{
    const CCharData record;
    const std::vector<CGlyphPoint>& piece = record.m_Edit->m_CutPiece;
    EXPECT_TRUE(piece.empty());
    size_t seen = 0;
    for (uint16_t glyph : record.m_Alternates)
        seen += glyph;
    EXPECT_EQ(seen, 0u);
    EXPECT_EQ(record.m_Edit->m_CutPiece.begin(), record.m_Edit->m_CutPiece.end());
}

} // namespace
