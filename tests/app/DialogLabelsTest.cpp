// The labels of the program's dialogs: a label's mnemonic ("(&A)") moves the
// focus to its field and shows underlined. Every dialog the menus, the glyph
// view's pop-ups, the sheets' pages and their buttons open is walked: each
// label's Alt+key is pressed on the real dialog, a value typed and read back
// from the label's field, and no text may show an "&" as it stands.

#include "app/ChildFrameBmp.h"
#include "app/NewMacroDlg.h"
#include "app/SetupMacroDlg.h"
#include "bitmap/BmpOptionDlg.h"
#include "chartable/BushuRelationshipSetupDlg.h"
#include "chartable/InputCodeDlg.h"
#include "chartable/InputNumDlg.h"
#include "chartable/SetCharTblSizeDlg.h"
#include "editor/GuideLinePropertyDlg.h"
#include "editor/SelectRangeDialogs.h"
#include "exchange/CollectionFaceDialog.h"
#include "exchange/FileCopyDlg.h"
#include "exchange/KvFontDialog.h"
#include "exchange/MakeMiddleFileDlg.h"
#include "model/FontInfoValues.h"
#include "sheets/AddGlyphDlg.h"
#include "sheets/AddGroupDlg.h"
#include "sheets/AddSideBearingDlg.h"
#include "sheets/EditKerningGroupDlg.h"
#include "sheets/MetricsDetailDlg.h"
#include "sheets/NameTableDlg.h"
#include "sheets/NewFontSheet.h"
#include "sheets/RefSideBearingDlg.h"
#include "sysfonts/GlyphPreviewPropertyDlg.h"
#include "sysfonts/PreviewSetupDlg.h"
#include "sysfonts/SelectGaijiCodeDlg.h"
#include "sysfonts/SelectLinkGaijiFileDlg.h"

#include "common/MainWindowFixture.h"
#include "DialogWalk.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <set>

namespace {

// The texts of the labels whose mnemonic fails: without a field to move to
// the label shows the "&" itself; a field that takes no focus itself leaves
// the mnemonic going nowhere, focus proxy or not.
QStringList MnemonicFaults(const QWidget& dialog)
{
    QStringList found;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        const QString text = label->text();
        const bool rich = label->textFormat() == Qt::RichText
                          || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        if (rich || !QString(text).remove(QStringLiteral("&&")).contains(u'&'))
            continue;
        const QWidget* field = label->buddy();
        if (!field)
            found << text;
        else if (field->focusPolicy() == Qt::NoFocus)
            found << text + QStringLiteral(" (no focus)");
    }
    return found;
}

// Every enabled menu item that opens a dialog ("..."), as the menus show them.
void CollectDialogItems(QMenu& menu, QList<QAction*>& items)
{
    emit menu.aboutToShow();
    for (QAction* action : menu.actions()) {
        if (QMenu* sub = action->menu())
            CollectDialogItems(*sub, items);
        else if (action->isEnabled() && action->text().section(u'\t', 0, 0).endsWith(QStringLiteral("...")))
            items << action;
    }
}

class DialogLabels : public SmallFontOnFrameTest {
protected:
    void SetUp() override
    {
        SmallFontOnFrameTest::SetUp();
        if (HasFatalFailure())
            return;
        QApplication::setActiveWindow(&main());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    }
    // Chooses every "..." item of the active window's menus and walks the
    // dialog that comes up.
    void WalkTheMenus()
    {
        QList<QAction*> items;
        for (QAction* title : main().menuBar()->actions())
            if (QMenu* menu = title->menu())
                CollectDialogItems(*menu, items);
        ASSERT_FALSE(items.isEmpty());
        WalkItems(items);
    }
    void WalkItems(const QList<QAction*>& items)
    {
        const QList<QPointer<QAction>> kept(items.begin(), items.end());
        for (const QPointer<QAction>& item : kept)
            WalkItem(item);
    }
    void WalkItem(const QPointer<QAction>& item)
    {
        if (!item || !item->isEnabled())
            return;
        m_walk.WalkWhat(QString(item->text().section(u'\t', 0, 0)).remove(u'&'), [&item] { item->trigger(); });
        settle();
    }
    // The glyph view's menu for a right click at the font-unit point.
    QMenu* PopUpAt(int x, int y)
    {
        CKivrelView* glyphView = view();
        if (!glyphView)
            return nullptr;
        const QPoint client = glyphView->GlyphToClient(x, y);
        QContextMenuEvent request(QContextMenuEvent::Mouse, client, glyphView->viewport()->mapToGlobal(client));
        QCoreApplication::sendEvent(glyphView->viewport(), &request);
        settle();
        return glyphView->m_pPopupMenu;
    }
    // Walks the dialogs of the "..." items of that menu, opening it afresh
    // for each (a chosen item closes and deletes it).
    void WalkThePopUpAt(int x, int y)
    {
        QMenu* popup = PopUpAt(x, y);
        ASSERT_NE(popup, nullptr);
        QList<QAction*> items;
        CollectDialogItems(*popup, items);
        ASSERT_FALSE(items.isEmpty());
        QStringList texts;
        for (QAction* item : items)
            texts << item->text();
        popup->close();
        settle();
        for (const QString& text : texts) {
            QPointer<QMenu> again = PopUpAt(x, y);
            ASSERT_NE(again, nullptr);
            QPointer<QAction> item;
            for (QAction* action : again->actions())
                if (action->text() == text)
                    item = action;
            ASSERT_NE(item, nullptr) << text.toStdString();
            WalkItem(item);
            if (again)
                again->close();
            settle();
        }
    }

    dialog_walk::Walker m_walk;
};

// The menus of the glyph window and of the bitmap window, the glyph view's
// pop-ups (on a guide line, inside a selection) and, from their dialogs, the
// sheets' pages and every dialog a "..." button opens.
TEST_F(DialogLabels, EveryLabelsKeyOfTheDialogsUsersReachLeadsToItsFieldAndKeepsWhatIsTyped)
{
    WalkTheMenus();
    view()->m_bGuideLinesShown = true;
    view()->m_GuideLines.vertical = {CGuideLine(700, 0)};
    WalkThePopUpAt(700, 300);
    QApplication::setActiveWindow(&main());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_A, Qt::ControlModifier);
    ASSERT_NE(m_doc->m_CharData[size_t(view()->m_nGlyph)].m_Edit->m_bSelection, 0) << "Ctrl+A selects the outline";
    WalkThePopUpAt(500, 400);
    ASSERT_TRUE(main().OpenBitmapDocument(scanImage(QStringLiteral("scan.png"))));
    settle();
    ASSERT_NE(dynamic_cast<CChildFrameBmp*>(main().MDIGetActive()), nullptr);
    WalkTheMenus();
    EXPECT_GT(m_walk.seen.size(), 40) << m_walk.seen.join(u',').toStdString();
    if (qEnvironmentVariableIsSet("KIVREL_LIST_DIALOGS"))
        std::cout << m_walk.seen.join(u'\n').toStdString() << std::endl;
    EXPECT_TRUE(m_walk.faults.isEmpty()) << m_walk.faults.join(u'\n').toStdString();
}

// Dialogs the menus reach only through another dialog, a window's own bar or
// menu, or a second running copy (the batch tools while a font is open).
TEST_F(DialogLabels, EveryLabelMnemonicOfTheDialogsReachedAnotherWayReachesAField)
{
    FontInfoValues values;
    const std::function<std::unique_ptr<QDialog>()> makers[] = {
        [] { return std::make_unique<CSetupMacroDlg>(QStringLiteral("vi"), QStringLiteral("Main"), QStringLiteral("Application")); },
        [] { return std::make_unique<CNewMacroDlg>(); },
        [] { return std::make_unique<CAddGroupDlg>(); },
        [] { return std::make_unique<CAddSideBearingDlg>(); },
        [this] { return std::make_unique<CAddGlyphDlg>(*m_doc); },
        [this] { return std::make_unique<CEditKerningGroupDlg>(*m_doc); },
        [&values] { return std::make_unique<CNameTableDlg>(values); },
        [&values] { return std::make_unique<CMetricsDetailDlg>(values); },
        [] { return std::make_unique<CKvFontDialog>(QString(), KvFontDialogOptions{true, true, QString()}); },
        [] { return std::make_unique<CFontNumberDlg>(); },
        [] { return std::make_unique<CSelectRangeCenterDlg>(); },
        [] { return std::make_unique<CSelectRangeZoom>(); },
        [] { return std::make_unique<CSelectRangeRotateDlg>(); },
        [] { return std::make_unique<CSelectRangeUpDownDlg>(); },
        [] { return std::make_unique<CSelectRangeLeftRightDlg>(); },
        [] { return std::make_unique<CSelectRangeMove>(); },
        [] { return std::make_unique<CFileCopyDlg>(); },
        [] { return std::make_unique<CMakeMiddleFileDlg>(MiddleFileSettings{}, nullptr); },
        [] { return std::make_unique<CSetCharTblSizeDlg>(); },
        [] { return std::make_unique<CBmpOptionDlg>(); },
        [] { return std::make_unique<CBushuRelationshipSetupDlg>(BushuRelationshipSettings{}); },
        [] { return std::make_unique<CPreviewSetupDlg>(); },
        [] { return std::make_unique<CGlyphPreview1CodeMultiSizeWakuPropertyDlg>(); },
        [] { return std::make_unique<CGlyphPreview1SizeMultiCodeWakuPropertyDlg>(); },
        [] { return std::make_unique<CSelectLinkGaijiFileDlg>(); },
        [] { return std::make_unique<CSelectGaijiCodeDlg>(); },
        [] { return std::make_unique<CInputCodeDlg>(); },
        [] { return std::make_unique<CInputNumDlg>(); },
        [] { return std::make_unique<CRefSideBearingDlg>(); },
        [] { return std::make_unique<CGuideLinePropertyDlg>(); },
    };
    for (const auto& make : makers) {
        const std::unique_ptr<QDialog> dialog = make();
        EXPECT_TRUE(MnemonicFaults(*dialog).isEmpty())
            << dialog->windowTitle().toStdString() << ": " << MnemonicFaults(*dialog).join(u',').toStdString();
        m_walk.WalkWhat(dialog->windowTitle(), [&dialog] { dialog->exec(); });
    }
    // The new-font wizard, which the test frame's shell does not start.
    CNewFontSheet wizard(&main());
    EXPECT_TRUE(m_walk.WalkWhat(QStringLiteral("新規作成"), [&wizard] { wizard.DoModalWithFont(QStringLiteral("MS UI Gothic"), 9); }));
    if (qEnvironmentVariableIsSet("KIVREL_LIST_DIALOGS"))
        std::cout << m_walk.seen.join(u'\n').toStdString() << std::endl;
    EXPECT_TRUE(m_walk.faults.isEmpty()) << m_walk.faults.join(u'\n').toStdString();
}

TEST_F(DialogLabels, ALabelsMnemonicMovesTheFocusToItsField)
{
    CBmpOptionDlg dialog;
    dialog.m_bDeleteNoise = 1;
    dialog.m_bMedianFilter = 1;
    dialog.OnInitDialog();
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // ゴミと見なす面積(&A) and フィルタの口径(&F) with their edits.
    const std::pair<Qt::Key, int> cases[] = {{Qt::Key_A, 1250}, {Qt::Key_F, 1311}};
    for (const auto& [key, control] : cases) {
        QWidget* field = dialog.control(control);
        ASSERT_NE(field, nullptr) << control;
        ASSERT_TRUE(field->isEnabled()) << control;
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &dialog, key, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), field) << control;
    }
}

} // namespace
