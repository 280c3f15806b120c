// The editing-options pages as the user meets them: the grid spacing that
// follows its switch, a data range whose minimum passes its maximum, the
// tool-bar size hint from the screen's DPI, and the real-body picture.

#include "common/TestSupport.h"
#include "model/KivrelDoc.h"
#include "platform/BitmapStatic.h"
#include "sheets/OptionSheet.h"
#include "sheets/SheetPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTest>

namespace {

// Builds the real options sheet over a document and a set of values, then works its widgets as a
// user would and looks at the active page, the recorded messages and the document. The values are
// changed before the sheet is constructed, because the sheet takes its starting state from them. A
// refused page shows up in three ways: SetActivePage returns false, a message is recorded, and
// m_PendingOptions stays empty after Apply.
class OptionSheetPages : public RecordedMessagesTest {
protected:
    CKivrelDoc doc;
    EditOptionValues values;
};

TEST_F(OptionSheetPages, UntickingAdaptiveGridDisablesTheSpacingAndKeepsIt)
{
    values.nViewGridSizeMin = 12;
    COptionSheet sheet(doc, values);
    QSpinBox* spacing = sheet.spinBox("nViewGridSizeMin");
    EXPECT_TRUE(spacing->isEnabled());
    sheet.checkBox("bAdjustGrid")->click();
    EXPECT_FALSE(spacing->isEnabled());
    // Disabling the box must not lose its number: Values() still reports 12 with the switch at 0.
    EXPECT_EQ(sheet.Values().nViewGridSizeMin, 12);
    EXPECT_EQ(sheet.Values().bAdjustGrid, 0);
}

TEST_F(OptionSheetPages, DataRangeMinimumAboveMaximumKeepsThePage)
{
    values.pointLimit = {-1000, 4000, -1000, 2000};
    COptionSheet sheet(doc, values);
    const int range = 2;
    ASSERT_EQ(sheet.GetPage(range)->Title(), QStringLiteral("データ範囲"));
    sheet.SetActivePage(range);
    sheet.spinBox("pointLimitMinX")->setValue(100);
    sheet.spinBox("pointLimitMaxX")->setValue(50);
    EXPECT_FALSE(sheet.SetActivePage(range + 1));
    EXPECT_EQ(sheet.GetActiveIndex(), range);
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("最小値が最大値より大きいです。")));
    sheet.Apply();
    // Leaving and applying each report the fault, so the same text is expected again; this check
    // and the final NothingShown count on ShownOnce clearing what it has matched.
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("最小値が最大値より大きいです。")));
    EXPECT_FALSE(doc.m_PendingOptions.has_value());

    // Raising the maximum to 100 makes both ends equal, which is the tightest range the check
    // accepts.
    sheet.spinBox("pointLimitMaxX")->setValue(100);
    EXPECT_TRUE(sheet.SetActivePage(range + 1));
    EXPECT_EQ(sheet.GetActiveIndex(), range + 1);
    EXPECT_TRUE(NothingShown());
}

// A number typed outside its range stays in its box and keeps the page: it
// is named when the page is left or applied, and nothing is applied.
TEST_F(OptionSheetPages, ANumberTypedOutsideItsRangeKeepsThePage)
{
    COptionSheet sheet(doc, values);
    sheet.show();
    int grid = 0;
    while (grid < sheet.GetPageCount() && sheet.GetPage(grid)->Title() != QStringLiteral("グリッド"))
        ++grid;
    ASSERT_TRUE(sheet.SetActivePage(grid));
    const int other = grid == 0 ? 1 : 0;
    QSpinBox* size = sheet.spinBox("nGridSize");
    ASSERT_TRUE(size->isVisible());
    // The number is typed with real key events because QSpinBox::setValue would clamp 200 to the
    // box's maximum and the refusal would never be reached.
    QTest::mouseClick(size, Qt::LeftButton);
    size->selectAll();
    QTest::keyClicks(size, QStringLiteral("200"));
    EXPECT_FALSE(sheet.SetActivePage(other));
    EXPECT_EQ(sheet.GetActiveIndex(), grid);
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("1 から 100 までの整数を入力してください。")));
    EXPECT_EQ(size->text(), QStringLiteral("200"));
    sheet.Apply();
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("1 から 100 までの整数を入力してください。")));
    EXPECT_FALSE(doc.m_PendingOptions.has_value());
    // The arrows step within the range.
    size->setValue(100);
    size->stepUp();
    EXPECT_EQ(size->value(), 100);
    EXPECT_TRUE(sheet.SetActivePage(other));
}

TEST_F(OptionSheetPages, DpiHintShowsWhileTheSizeFollowsTheScreen)
{
    values.toolbarSizeIndex = 0;
    COptionSheet sheet(doc, values);
    const char* hints[] = {"（小）", "（中）", "（大）"};
    for (int kind = 0; kind < 3; ++kind) {
        sheet.SetDpiButtonSizeKind(kind);
        EXPECT_EQ(sheet.dpiHint()->text(), QString::fromUtf8(hints[kind]));
    }
    // Index 0 follows the screen; any other index is a fixed size, so the hint has to go blank.
    sheet.comboBox("toolbarSizeIndex")->setCurrentIndex(2);
    EXPECT_TRUE(sheet.dpiHint()->text().isEmpty());
}

TEST_F(OptionSheetPages, TheRealBodyPageShowsItsPictureLargerForTheLargerDpiClasses)
{
    // Starting from 0 also demands a picture with a real width for the first class.
    int previousWidth = 0;
    for (int dpiClass : {0, 2, 3}) {
        SCOPED_TRACE(dpiClass);
        CSheetPage::SetDpiClass(dpiClass);
        COptionSheet sheet(doc, values);
        auto* picture = sheet.findChild<CBitmapStatic*>(QStringLiteral("1081"));
        ASSERT_NE(picture, nullptr);
        EXPECT_FALSE(picture->IsLoaded()) << "loaded when the page is first shown";
        ASSERT_TRUE(sheet.SetActivePage(3));
        EXPECT_TRUE(picture->IsLoaded());
        EXPECT_GT(picture->width(), previousWidth);
        previousWidth = picture->width();
    }
    // The DPI class is static and outlives each sheet, so it is put back for the tests that
    // follow.
    CSheetPage::SetDpiClass(0);
}

} // namespace
