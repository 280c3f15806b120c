// The save warns about glyphs whose outline leaves the range allowed in the
// editing options, until the user ticks "次回から表示しない"; the save
// itself goes on.

#include "common/MessageRecorder.h"
#include "common/TestSupport.h"
#include "model/KivrelDoc.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void ShiftGlyph(CKivrelDoc& doc, uint16_t glyph, int dx)
{
    ASSERT_TRUE(doc.LoadGlyph(glyph));
    CCharData& record = doc.m_CharData[glyph];
    for (CGlyphPoint& point : record.m_Outline)
        point.x = int16_t(point.x + dx);
    record.m_bModified = 1;
    doc.SetModifiedFlag(true);
}

class OutlineRangeWarning : public RecordedMessagesTest {
protected:
    QTemporaryDir m_dir;
};

TEST_F(OutlineRangeWarning, SaveWarnsPerGlyphOutsideTheRangeUntilTicked)
{
    CKivrelDoc doc;
    doc.m_LoadContext.byAutomation = true;
    ASSERT_TRUE(doc.LoadFontFile(FixturePath("latin-256.otf")));
    ASSERT_EQ(doc.m_PointLimitMaxX, 4000);
    ShiftGlyph(doc, 34, 5000);
    ShiftGlyph(doc, 35, 10);
    recorder().scriptCheckBoxes({true});
    ASSERT_TRUE(doc.WriteFontFile(m_dir.filePath(QStringLiteral("first.otf"))));
    ASSERT_EQ(recorder().messages().size(), 1u);
    const MessageRequest& warning = recorder().last();
    EXPECT_TRUE(warning.text.startsWith(
        QStringLiteral("[編集] メニューの[オプション]、[データ範囲]タブで設定した輪郭点の許容範囲を超えています。")));
    EXPECT_TRUE(warning.text.contains(QStringLiteral("CID=34\nX最小値=")));
    EXPECT_EQ(warning.checkBoxText, QStringLiteral("次回から表示しない"));

    // Ticked: later saves of this document say nothing.
    recorder().clear();
    ShiftGlyph(doc, 36, 6000);
    ASSERT_TRUE(doc.WriteFontFile(m_dir.filePath(QStringLiteral("second.otf"))));
    EXPECT_TRUE(recorder().empty());
}

TEST_F(OutlineRangeWarning, AWiderRangeAllowsTheSameOutline)
{
    CKivrelDoc doc;
    doc.m_LoadContext.byAutomation = true;
    ASSERT_TRUE(doc.LoadFontFile(FixturePath("latin-256.otf")));
    doc.m_PointLimitMaxX = 9000;
    ShiftGlyph(doc, 34, 5000);
    ASSERT_TRUE(doc.WriteFontFile(m_dir.filePath(QStringLiteral("wide.otf"))));
    EXPECT_TRUE(recorder().empty());
}

} // namespace
