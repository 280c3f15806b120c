// The vertical bottom line of a full-height glyph moves its vertical origin
// (the em box follows the line). In a font without a VORG table, the origin
// set through either route a user has, the character sheet's bottom line
// (Ctrl+H, the 縦書き page, Alt+D) or the line dragged with Shift in the
// glyph view, is what Ctrl+S writes: fontTools reads it back from a VORG
// table the save adds, and from the top side bearing.

#include "ViewToolsOnFrameFixture.h"

#include "chartable/InputCodeDlg.h"
#include "platform/CodeConversion.h"
#include "platform/ModalRunner.h"
#include "sheets/ModalDriver.h"
#include "sheets/SetCharInfoSheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QTabBar>

#include <gtest/gtest.h>

namespace {

using namespace view_tools;

// fontTools' VORG of the font ("none" without one) as "default|glyph:origin
// ...", then the top side bearing of the named glyph.
QString ReadVerticalOrigins(const QString& path, const QString& glyph)
{
    return FontToolsOutput(QStringLiteral("import sys\nfrom fontTools.ttLib import TTFont\nf = TTFont(sys.argv[1])\n"
                                          "v = f['VORG'] if 'VORG' in f else None\n"
                                          "records = ' '.join('%s:%d' % r for r in sorted(v.VOriginRecords.items())) if v else ''\n"
                                          "print('%s|%s' % (v.defaultVertOriginY if v else 'none', records))\n"
                                          "print(f['vmtx'].metrics[sys.argv[2]][1])\n"),
                           {path, glyph});
}

class VerticalOriginSavedRoute : public ViewToolsOnFrame {
protected:
    const char* FontFixture() const override { return "aj1-novorg.otf"; }

    void SetUp() override
    {
        ViewToolsOnFrame::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_FALSE(m_doc->FindTable(SfntTag::VORG));
        ASSERT_EQ(glyph(), 843); // あ, full height
        ASSERT_EQ(view()->CurrentDrawState().vertOrigin, 880);
    }

    void TearDown() override
    {
        ModalRunner<CInputCodeDlg>::Install({});
        ViewToolsOnFrame::TearDown();
    }

    // Ctrl+T: the Unicode code typed, 縦書き ticked or not, OK.
    void JumpTo(const QString& code, bool vertical)
    {
        bool ran = false;
        ModalRunner<CInputCodeDlg>::Install([&](CInputCodeDlg& dialog) {
            ran = true;
            dialog.OnInitDialog();
            dialog.kindButton(CodeKind::Unicode)->click();
            if (dialog.verticalBox()->isChecked() != vertical)
                dialog.verticalBox()->click();
            dialog.combo()->setEditText(code);
            QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->buttons().front(), Qt::LeftButton);
            return dialog.result() == QDialog::Accepted ? int(IDOK) : int(IDCANCEL);
        });
        pressOnView(Qt::Key_T, Qt::ControlModifier);
        ModalRunner<CInputCodeDlg>::Install({});
        ASSERT_TRUE(ran);
    }

    // Ctrl+H, the 縦書き page, Alt+D: the bottom line typed, OK.
    void TypeBottomLineInTheSheet(const QString& bottomLine, const QString& topLineShown)
    {
        bool typed = false;
        WhenModal([&](QWidget* dialog) {
            auto* sheet = dynamic_cast<CSetCharInfoSheet*>(dialog);
            ASSERT_NE(sheet, nullptr);
            auto* tabs = sheet->findChild<QTabBar*>();
            ASSERT_NE(tabs, nullptr);
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
            QApplication::setActiveWindow(sheet);
            QTest::keyClick(sheet, Qt::Key_D, Qt::AltModifier);
            QLineEdit* bottom = sheet->edit("bottomLine");
            ASSERT_EQ(QApplication::focusWidget(), bottom);
            bottom->selectAll();
            QTest::keyClicks(bottom, bottomLine);
            EXPECT_EQ(sheet->edit("topLine")->text(), topLineShown);
            typed = true;
            Click(sheet, "ok");
        });
        QApplication::setActiveWindow(&main());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
        view()->setFocus();
        QTest::keyClick(view(), Qt::Key_H, Qt::ControlModifier);
        settle();
        ASSERT_TRUE(typed);
    }

    void SaveWithCtrlS()
    {
        QApplication::setActiveWindow(&main());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
        view()->setFocus();
        QTest::keyClick(view(), Qt::Key_S, Qt::ControlModifier);
        settle();
        ASSERT_FALSE(m_doc->IsModified());
        EXPECT_TRUE(NothingShown());
    }

    // The saved file holds the glyph's new origin in VORG and in its top
    // side bearing; the glyphs that were placed away from the default by
    // their top side bearings keep their places through records of their own.
    void ExpectSavedOrigin(int origin)
    {
        int16_t xMin, yMin, xMax, yMax;
        ASSERT_TRUE(m_doc->GetGlyphBBox(843, xMin, yMin, xMax, yMax));
        const QString expected =
            QStringLiteral("880|cid00843:%1 cid07887:900 cid15976:860 cid15977:850 cid15978:840 cid15979:830 "
                           "cid15982:820\n%2")
                .arg(origin)
                .arg(origin - yMax);
        EXPECT_EQ(ReadVerticalOrigins(m_doc->GetPathName(), QStringLiteral("cid00843")), expected);
        // The glyph now has an origin of its own, shown as one.
        EXPECT_TRUE(view()->CurrentDrawState().ownVerticalMetrics);
        EXPECT_EQ(view()->CurrentDrawState().vertOrigin, origin);
    }
};

TEST_F(VerticalOriginSavedRoute, TheBottomLineTypedInTheSheetIsSaved)
{
    TypeBottomLineInTheSheet(QStringLiteral("-200"), QStringLiteral("800"));
    ASSERT_TRUE(m_doc->IsModified());
    SaveWithCtrlS();
    ExpectSavedOrigin(800);
}

// The vertical 、 (CID 7887), which its top side bearing puts 20 units above
// the ascent, looked at before あ's origin is moved: the table the save adds
// holds its record too, as it does for the glyphs nobody looked at, so it
// keeps its place in vertical text.
TEST_F(VerticalOriginSavedRoute, AGlyphLookedAtKeepsItsPlaceInTheTableTheSaveAdds)
{
    JumpTo(QStringLiteral("3001"), true);
    ASSERT_EQ(glyph(), 7887);
    ASSERT_TRUE(m_doc->m_CharData[7887].m_bOutlineLoaded);
    ASSERT_FALSE(m_doc->IsModified());
    JumpTo(QStringLiteral("3042"), false);
    ASSERT_EQ(glyph(), 843);
    TypeBottomLineInTheSheet(QStringLiteral("-200"), QStringLiteral("800"));
    ASSERT_TRUE(m_doc->IsModified());
    ASSERT_FALSE(m_doc->m_CharData[7887].m_bModified);
    SaveWithCtrlS();
    ExpectSavedOrigin(800);
    EXPECT_EQ(ReadVerticalOrigins(m_doc->GetPathName(), QStringLiteral("cid07887")).section(u'\n', 1),
              ReadVerticalOrigins(FixturePath(QStringLiteral("aj1-novorg.otf")), QStringLiteral("cid07887")).section(u'\n', 1))
        << "its top side bearing as the file had it";
}

TEST_F(VerticalOriginSavedRoute, TheBottomLineDraggedWithShiftIsSaved)
{
    const ViewDrawState s = view()->CurrentDrawState();
    const int bottom = s.vertOrigin - s.advanceHeight;
    drag(at(500, bottom), at(500, bottom - 100), Qt::ShiftModifier);
    const int origin = view()->CurrentDrawState().vertOrigin;
    ASSERT_NE(origin, 880);
    ASSERT_TRUE(m_doc->IsModified());
    SaveWithCtrlS();
    ExpectSavedOrigin(origin);
}

} // namespace
