#pragma once
// The routes by which a user opens the program's dialogs, for the tests that
// walk them all: every "..." item of the glyph window's and the bitmap
// window's menus and of the glyph view's pop-ups (on a guide line, inside a
// selection), and the dialogs reached only through another dialog, a
// window's own bar or a second running copy, made here directly.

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
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace dialog_walk {

// Every enabled menu item that opens a dialog ("..."), as the menus show them.
inline void CollectDialogItems(QMenu& menu, QList<QAction*>& items)
{
    emit menu.aboutToShow();
    for (QAction* action : menu.actions()) {
        if (QMenu* sub = action->menu())
            CollectDialogItems(*sub, items);
        else if (action->isEnabled() && action->text().section(u'\t', 0, 0).endsWith(QStringLiteral("...")))
            items << action;
    }
}

// A dialog that no menu of the main window opens directly, made and shown
// modally as its opener does it.
struct DialogReachedAnotherWay {
    std::function<std::unique_ptr<QDialog>()> make;
    std::function<void(QDialog&)> open = [](QDialog& dialog) { dialog.exec(); };
};

// Those dialogs (the values and the document are the caller's).
inline std::vector<DialogReachedAnotherWay> DialogsReachedAnotherWay(FontInfoValues& values, CKivrelDoc& doc)
{
    return {
        {[] { return std::make_unique<CSetupMacroDlg>(QStringLiteral("vi"), QStringLiteral("Main"), QStringLiteral("Application")); }},
        {[] { return std::make_unique<CNewMacroDlg>(); }},
        {[] { return std::make_unique<CAddGroupDlg>(); }},
        {[] { return std::make_unique<CAddSideBearingDlg>(); }},
        {[&doc] { return std::make_unique<CAddGlyphDlg>(doc); }},
        {[&doc] { return std::make_unique<CEditKerningGroupDlg>(doc); }},
        {[&values] { return std::make_unique<CNameTableDlg>(values); }, [](QDialog& dialog) { static_cast<CNameTableDlg&>(dialog).DoModal(); }},
        {[&values] { return std::make_unique<CMetricsDetailDlg>(values); }, [](QDialog& dialog) { static_cast<CMetricsDetailDlg&>(dialog).DoModal(); }},
        {[] { return std::make_unique<CKvFontDialog>(QString(), KvFontDialogOptions{true, true, QString()}); }},
        {[] { return std::make_unique<CFontNumberDlg>(); }},
        {[] { return std::make_unique<CSelectRangeCenterDlg>(); }},
        {[] { return std::make_unique<CSelectRangeZoom>(); }},
        {[] { return std::make_unique<CSelectRangeRotateDlg>(); }},
        {[] { return std::make_unique<CSelectRangeUpDownDlg>(); }},
        {[] { return std::make_unique<CSelectRangeLeftRightDlg>(); }},
        {[] { return std::make_unique<CSelectRangeMove>(); }},
        {[] { return std::make_unique<CFileCopyDlg>(); }},
        {[] { return std::make_unique<CMakeMiddleFileDlg>(MiddleFileSettings{}, nullptr); }},
        {[] { return std::make_unique<CSetCharTblSizeDlg>(); }},
        {[] { return std::make_unique<CBmpOptionDlg>(); }},
        {[] { return std::make_unique<CBushuRelationshipSetupDlg>(BushuRelationshipSettings{}); }},
        {[] { return std::make_unique<CPreviewSetupDlg>(); }},
        {[] { return std::make_unique<CGlyphPreview1CodeMultiSizeWakuPropertyDlg>(); }},
        {[] { return std::make_unique<CGlyphPreview1SizeMultiCodeWakuPropertyDlg>(); }},
        {[] { return std::make_unique<CSelectLinkGaijiFileDlg>(); }},
        {[] { return std::make_unique<CSelectGaijiCodeDlg>(); }},
        {[] { return std::make_unique<CInputCodeDlg>(); }},
        {[] { return std::make_unique<CInputNumDlg>(); }},
        {[] { return std::make_unique<CRefSideBearingDlg>(); }},
        {[] { return std::make_unique<CGuideLinePropertyDlg>(); }},
    };
}

// The main window with the small font open, active, and a walker that the
// routes below feed with the dialogs they open.
class DialogRoutesTest : public SmallFontOnFrameTest {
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
    // The menus of the glyph window, the glyph view's pop-ups on a guide line
    // and inside a selection, then the menus of the bitmap window.
    void WalkEveryMenuRoute()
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
    }

    // The dialogs reached only another way, each shown as its opener shows
    // it, then the new-font wizard; false when the wizard did not come up.
    bool WalkTheDialogsReachedAnotherWay()
    {
        FontInfoValues values;
        for (const auto& [make, open] : DialogsReachedAnotherWay(values, *m_doc)) {
            const std::unique_ptr<QDialog> dialog = make();
            m_walk.WalkWhat(dialog->windowTitle(), [&dialog, &open] { open(*dialog); });
        }
        CNewFontSheet wizard(&main());
        return m_walk.WalkWhat(QStringLiteral("新規作成"), [&wizard] { wizard.DoModalWithFont(QStringLiteral("MS UI Gothic"), 9); });
    }

    Walker m_walk;
};

} // namespace dialog_walk
