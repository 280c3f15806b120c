// Every pop-up menu the program shows, opened the way a user opens it: each
// comes from the command table, and as it pops up every one of its items is
// enabled and checked as its command's update rule answers.

#include "app/ChildFrame.h"
#include "app/CommandTable.h"
#include "bitmap/FontBitmapView.h"
#include "chartable/BushuRelationshipDialogBar.h"
#include "chartable/BushuRelationshipWnd.h"
#include "chartable/CharTableDialogBar.h"
#include "chartable/CharTableWnd.h"
#include "chartable/ContextMenuStatic.h"
#include "platform/FontCatalog.h"
#include "platform/PopupMenus.h"
#include "sysfonts/GlyphPreviewView.h"
#include "sysfonts/GlyphPreviewWnd.h"

#include "common/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

class PopupMenus : public MainWindowTest {
protected:
    void TearDown() override
    {
        MainWindowTest::TearDown();
        if (!m_installed.isEmpty())
            FontCatalog::RemoveApplicationFont(m_installed);
    }

    // The fixture font, known to the system as well, so that the character
    // table offers its vertical forms.
    CKivrelDoc* openInstalled()
    {
        const QString path = m_dir.filePath(QStringLiteral("aj1-small.otf"));
        if (!QFile::copy(FixturePath(QStringLiteral("aj1-small.otf")), path) || !FontCatalog::AddApplicationFont(path))
            return nullptr;
        m_installed = path;
        auto* doc = qobject_cast<CKivrelDoc*>(m_app->OpenDocumentFile(path));
        settle();
        return doc;
    }

    // Does what opens a pop-up (a menu that runs its own loop or one that
    // stays up), then records the menu that showed and checks that each of
    // its items, sub-menus included, shows what the update rule of its
    // command, asked on the route that takes the menu's commands, answers
    // now; chooses the item of that command, if any, else closes it. Items
    // are made on and unticked: the ones the state the test sets up turns
    // off or ticks are counted, and show an item its rule did not reach.
    void expectPopup(const char* what, CCmdTarget& route, const std::function<void()>& open, unsigned choose = 0)
    {
        SCOPED_TRACE(what);
        QMenu* seen = nullptr;
        auto inspect = [this, &seen, &route, choose] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || seen)
                return;
            seen = menu;
            const unsigned id = menu->property(kPopupMenuId).toUInt();
            m_shown.insert(id);
            int items = 0;
            for (QAction* action : menu->findChildren<QAction*>()) {
                const unsigned command = CCmdTarget::CommandIdOf(*action);
                if (action->isSeparator() || action->menu() || command == 0)
                    continue;
                ++items;
                QAction rule;
                rule.setData(command);
                CCmdUI::UpdateAction(rule, route);
                EXPECT_EQ(action->isEnabled(), rule.isEnabled())
                    << "menu " << id << ": " << action->text().toStdString() << " (" << command << ")";
                EXPECT_EQ(action->isChecked(), rule.isChecked())
                    << "menu " << id << ": " << action->text().toStdString() << " (" << command << ")";
                m_offOrTicked += !rule.isEnabled() || rule.isChecked();
            }
            EXPECT_GT(items, 0) << "menu " << id << " has no items";
            takeShot(*menu, id);
            for (QAction* action : menu->actions())
                if (choose && CCmdTarget::CommandIdOf(*action) == choose)
                    action->trigger();
            menu->close();
        };
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, inspect);
        poll.start();
        open();
        for (QDeadlineTimer deadline(10000); !seen && !deadline.hasExpired();)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        poll.stop();
        EXPECT_NE(seen, nullptr) << "no pop-up menu showed";
        settle();
    }

    // With KIVREL_SHOTS naming a folder (a run under xvfb-run), the screen
    // with the open menu is kept there for a person to look at.
    static void takeShot(QMenu& menu, unsigned id)
    {
        const QString folder = qEnvironmentVariable("KIVREL_SHOTS");
        if (folder.isEmpty())
            return;
        auto shoot = [&folder](const QString& name) {
            QCoreApplication::processEvents();
            QProcess::execute(QStringLiteral("import"),
                              {QStringLiteral("-window"), QStringLiteral("root"), folder + u'/' + name});
        };
        shoot(QStringLiteral("popup-%1.png").arg(id));
        for (QAction* action : menu.actions()) {
            if (QMenu* sub = action->menu()) {
                menu.setActiveAction(action);
                sub->popup(menu.mapToGlobal(menu.actionGeometry(action).topRight()));
                shoot(QStringLiteral("popup-%1-sub.png").arg(id));
                sub->hide();
            }
        }
    }

    static void contextMenu(QWidget* widget, QPoint at)
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
        QCoreApplication::sendEvent(widget, &event);
    }

    template <typename Window>
    static Window* topLevel()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = dynamic_cast<Window*>(widget); window && window->isVisible())
                return window;
        return nullptr;
    }

    std::set<unsigned> m_shown;
    int m_offOrTicked = 0;
    QString m_installed;
};

TEST_F(PopupMenus, EveryPopUpAsksEachItemsRuleAsItOpens)
{
    CKivrelDoc* doc = openInstalled();
    ASSERT_NE(doc, nullptr);
    CKivrelView* glyphView = view();
    ASSERT_NE(glyphView, nullptr);
    glyphFrame()->showMaximized();
    settle();
    CCharData& record = doc->m_CharData[size_t(glyphView->m_nGlyph)];
    record.m_Outline = {CGlyphPoint(100, 100, PointFlag::OnCurveContourStart), CGlyphPoint(500, 100, PointFlag::OnCurve),
                        CGlyphPoint(500, 300, PointFlag::OnCurve),
                        CGlyphPoint(100, 300, PointFlag::OnCurve | PointFlag::ContourEnd)};
    glyphView->m_bGuideLinesShown = true;
    glyphView->m_GuideLines.vertical = {CGuideLine(800, 0)};
    glyphView->viewport()->update();
    settle();
    QWidget* port = glyphView->viewport();
    auto at = [glyphView](int x, int y) { return glyphView->GlyphToClient(x, y); };

    // The glyph view: elsewhere, a point, a segment, a guide line, inside a
    // selection, and the rotate/skew box over it.
    expectPopup("glyph view elsewhere", main(), [&] { contextMenu(port, at(300, 200)); });
    expectPopup("glyph view point", main(), [&] { contextMenu(port, at(500, 300)); });
    expectPopup("glyph view segment", main(), [&] { contextMenu(port, at(300, 100)); });
    expectPopup("glyph view guide line", main(), [&] { contextMenu(port, at(800, 600)); });
    main().RunCommand(57642); // 編集 > すべて選択
    settle();
    expectPopup("glyph view selection", main(), [&] { contextMenu(port, at(300, 200)); });
    main().RunCommand(33176); // 回転・斜体変形
    settle();
    expectPopup("glyph view rotate/skew", main(), [&] { contextMenu(port, at(300, 200)); });

    // The code field of the glyph window's code bar.
    auto* codeField = glyphFrame()->findChild<CContextMenuStatic*>();
    ASSERT_NE(codeField, nullptr);
    expectPopup("code bar", *codeField, [&] { contextMenu(codeField, codeField->rect().center()); });

    // The character table: a cell, a vertical form's cell, the bar's button, and in list mode.
    main().RunCommand(32814);
    settle();
    auto* table = dynamic_cast<CCharTableWnd*>(state().pCharTableWnd.data());
    ASSERT_NE(table, nullptr);
    table->resize(table->width(), 600);
    settle();
    expectPopup("table cell", *table, [&] { contextMenu(table, table->CellRect(0, 0).center()); });
    expectPopup("table bar", *table, [&] { table->dialogBar()->menuButton()->click(); });
    QComboBox* modes = table->dialogBar()->displayModeCombo();
    const int vertical = modes->findText(QStringLiteral("縦書き用文字"));
    ASSERT_GE(vertical, 0);
    modes->setCurrentIndex(vertical);
    emit modes->activated(vertical);
    settle();
    ASSERT_TRUE(table->layout().m_bDispVert);
    expectPopup("vertical table cell", *table, [&] { contextMenu(table, table->CellRect(0, 0).center()); });
    expectPopup("vertical table bar, choosing リストで表示", *table, [&] { table->dialogBar()->menuButton()->click(); }, 33185);
    settle();
    table = dynamic_cast<CCharTableWnd*>(state().pCharTableWnd.data());
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->layout().m_bListMode);
    expectPopup("list bar", *table, [&] { table->dialogBar()->menuButton()->click(); });

    // The related characters' menu button, and the preview's page and save button.
    main().RunCommand(33119);
    settle();
    auto* related = topLevel<CBushuRelationshipWnd>();
    ASSERT_NE(related, nullptr);
    expectPopup("related characters", *related, [&] { related->Bar()->m_menuButton->click(); });
    main().RunCommand(33094);
    settle();
    auto* preview = topLevel<CGlyphPreviewWnd>();
    ASSERT_NE(preview, nullptr);
    expectPopup("preview page", *preview->View(), [&] { contextMenu(preview->View(), preview->View()->rect().center()); });
    expectPopup("preview save", *preview->View(), [&] { preview->Action(CGlyphPreviewWnd::ID_SHOW_SAVE_MENU)->trigger(); });

    // The bitmap view's selection tool.
    ASSERT_NE(main().OpenBitmapDocument(scanImage()), nullptr);
    settle();
    auto* bitmap = dynamic_cast<CFontBitmapView*>(main().GetActiveView());
    ASSERT_NE(bitmap, nullptr);
    bitmap->OnCmdMsg(32940, CmdCode::Command, nullptr); // the rectangle selection tool
    ASSERT_NE(bitmap->GetParentFrame(), nullptr);
    expectPopup("bitmap view", *bitmap->GetParentFrame(), [&] { contextMenu(bitmap->canvas(), QPoint(20, 20)); });

    std::set<unsigned> tableMenus;
    for (const PopupItemDef& item : PopupItemTable())
        tableMenus.insert(item.menu);
    EXPECT_EQ(m_shown, tableMenus);
    EXPECT_GE(m_offOrTicked, 10) << "too few items off or ticked to show their rules applied";
}

} // namespace
