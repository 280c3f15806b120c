// The character-information sheet as the user meets it: typed metrics that
// move the others, unfinished texts, read-only groups, the pages a font has,
// and values handed to the document only when they pass.

#include "common/TestSupport.h"
#include "model/KivrelDoc.h"
#include "sheets/SetCharInfoSheet.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

namespace {

// Builds sheets from one set of metrics and checks what each input does to the rest. Fill() starts
// from figures that agree: 50 + 900 of ink + 50 gives the advance of 1000, and 880 - (-120) gives
// the em height of 1000. A test alters the fields it is about before constructing the sheet, then
// works its edits and check boxes and reads the other fields back. Only Apply() is asked to
// validate, and a refusal must leave the document without pending values.
CharInfoFill Fill()
{
    CharInfoFill fill;
    fill.values.advance = 1000;
    fill.values.leftSideBearing = 50;
    fill.rightSideBearing = 50;
    fill.values.topLine = 880;
    fill.values.bottomLine = -120;
    fill.emHeight = 1000;
    fill.yMax = 800;
    fill.yMin = -50;
    fill.paltAllowed = true;
    fill.vpalAllowed = true;
    return fill;
}

// Selecting first makes the new text replace the old one. The keys arrive one at a time, as from a
// user, so the sheet also meets the half-typed texts on the way, such as "-" before "-100".
void Type(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

class SetCharInfoSheetTest : public RecordedMessagesTest {
protected:
    CKivrelDoc doc;
};

TEST_F(SetCharInfoSheetTest, TypedBearingMovesTheAdvanceAndUnfinishedTextWaits)
{
    CharInfoFill fill = Fill();
    fill.values.setWidthBySideBearing = 1;
    CSetCharInfoSheet sheet(doc, fill);
    EXPECT_TRUE(sheet.edit("advance")->isReadOnly());
    // The ink stays 900 wide, so the advance becomes 80 + 900 + 50 = 1030.
    Type(sheet.edit("leftSideBearing"), QStringLiteral("80"));
    EXPECT_EQ(sheet.edit("advance")->text(), QStringLiteral("1030"));
    EXPECT_EQ(sheet.edit("rightSideBearing")->text(), QStringLiteral("50"));
    // A lone minus sign is not a number yet: the advance keeps its last value and no message
    // interrupts the typing.
    Type(sheet.edit("rightSideBearing"), QStringLiteral("-"));
    EXPECT_EQ(sheet.edit("advance")->text(), QStringLiteral("1030"));
    EXPECT_TRUE(NothingShown());
}

TEST_F(SetCharInfoSheetTest, TypedAdvanceMovesOnlyTheRightBearing)
{
    CSetCharInfoSheet sheet(doc, Fill());
    EXPECT_TRUE(sheet.edit("leftSideBearing")->isReadOnly());
    // The left bearing and the ink stay put, so the right bearing takes the whole difference: 1100
    // - 50 - 900 = 150.
    Type(sheet.edit("advance"), QStringLiteral("1100"));
    EXPECT_EQ(sheet.edit("rightSideBearing")->text(), QStringLiteral("150"));
    EXPECT_EQ(sheet.edit("leftSideBearing")->text(), QStringLiteral("50"));
    EXPECT_EQ(sheet.Values().advance, 1100);
}

TEST_F(SetCharInfoSheetTest, FixedWidthIsReadOnlyWithPaltUsable)
{
    CharInfoFill fill = Fill();
    fill.fixedWidth = true;
    CSetCharInfoSheet sheet(doc, fill);
    for (const char* name : {"advance", "leftSideBearing", "rightSideBearing"})
        EXPECT_TRUE(sheet.edit(name)->isReadOnly()) << name;
    EXPECT_FALSE(sheet.checkBox("setWidthBySideBearing")->isEnabled());
    EXPECT_TRUE(sheet.checkBox("palt")->isEnabled());
    QTest::mouseClick(sheet.checkBox("palt"), Qt::LeftButton);
    EXPECT_TRUE(sheet.edit("paltAdvance")->isEnabled());
}

TEST_F(SetCharInfoSheetTest, PagesFollowTheFontAndTheGlyph)
{
    CharInfoFill latin = Fill();
    latin.hasVerticalPage = false;
    EXPECT_EQ(CSetCharInfoSheet(doc, latin).GetPageCount(), 1);

    CharInfoFill vert = Fill();
    // Index 1 is the second page, so the sheet must open there and not on the first.
    vert.startOnVertical = true;
    CSetCharInfoSheet sheet(doc, vert);
    EXPECT_EQ(sheet.GetPageCount(), 2);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
}

TEST_F(SetCharInfoSheetTest, LockedTopLineFollowsTheBottomLine)
{
    CharInfoFill fill = Fill();
    fill.topLineLock = true;
    CSetCharInfoSheet sheet(doc, fill);
    EXPECT_TRUE(sheet.edit("topLine")->isReadOnly());
    // The locked top line stays one em height above the bottom line: -100 + 1000 = 900.
    Type(sheet.edit("bottomLine"), QStringLiteral("-100"));
    EXPECT_EQ(sheet.edit("topLine")->text(), QStringLiteral("900"));
}

TEST_F(SetCharInfoSheetTest, OutOfRangeValueIsRefusedAndNothingHandedOver)
{
    CSetCharInfoSheet sheet(doc, Fill());
    // The text is set whole and nothing is checked until Apply(), which must stop before it fills
    // the pending values.
    sheet.edit("paltPlacement")->setText(QStringLiteral("6000"));
    EXPECT_FALSE(sheet.Apply());
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("X方向位置増減量は-5,000～5,000の範囲で設定してください。")));
    EXPECT_FALSE(doc.m_PendingCharInfo.has_value());

    sheet.edit("paltPlacement")->setText(QStringLiteral("abc"));
    EXPECT_FALSE(sheet.Apply());
    EXPECT_TRUE(ShownOnce(0, QStringLiteral("整数を入力してください。")));
}

} // namespace
