// Child windows as tabs or free windows, and the text behind them.

#include "app/MainBackWnd.h"
#include "app/MdiTabs.h"
#include "common/TestSupport.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTest>

namespace {

// Builds MDI areas with labelled child windows, switches their tabs on and off, and checks the
// background text drawn behind them. The tab tests call SetMdiTabs, whose result tells whether
// anything changed, then read the state back through MdiTabsOn and the QTabBar. The last test
// covers line splitting and line positions, then looks for the text in a grab of the viewport.
QMdiSubWindow* addTabbedChild(QMdiArea& area, const QString& title)
{
    QMdiSubWindow* child = area.addSubWindow(new QLabel(title));
    child->setWindowTitle(title);
    child->show();
    return child;
}

TEST(MdiTabs, OneChildCannotSwitchTabsOn)
{
    QMdiArea area;
    area.show();
    addTabbedChild(area, QStringLiteral("あ"));
    EXPECT_FALSE(SetMdiTabs(area, true));
    EXPECT_FALSE(MdiTabsOn(area));
}

TEST(MdiTabs, TabsGoOnAndOffWithTheNewestFirst)
{
    QMdiArea area;
    area.resize(600, 400);
    area.show();
    addTabbedChild(area, QStringLiteral("あ"));
    addTabbedChild(area, QStringLiteral("い"));
    QMdiSubWindow* active = addTabbedChild(area, QStringLiteral("う"));
    area.setActiveSubWindow(active);

    EXPECT_TRUE(SetMdiTabs(area, true));
    EXPECT_TRUE(MdiTabsOn(area));
    EXPECT_FALSE(SetMdiTabs(area, true)); // no change, nothing done
    auto* tabs = area.findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 3);
    // The children were added as あ, い, う, so う at index 0 and あ at index 2 show the order
    // reversed.
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("う"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("あ"));
    EXPECT_EQ(area.activeSubWindow(), active);

    EXPECT_TRUE(SetMdiTabs(area, false));
    EXPECT_FALSE(MdiTabsOn(area));
    EXPECT_EQ(area.activeSubWindow(), active);
    EXPECT_FALSE(active->isMaximized());
}

TEST(MainBackWnd, TextIsCutIntoLinesDrawnInWhite)
{
    QMdiArea area;
    area.resize(500, 300);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    CMainBackWnd back(&area);
    back.SetBackgroundText(QStringLiteral("フォントを開いてください\n\nＣＩＤ 1234"));
    EXPECT_EQ(back.lines(), (QStringList{QStringLiteral("フォントを開いてください"), QString(), QStringLiteral("ＣＩＤ 1234")}));
    EXPECT_EQ(CMainBackWnd::lineOrigin(0, 17), QPoint(20, 20));
    EXPECT_EQ(CMainBackWnd::lineOrigin(3, 17), QPoint(20, 96)); // 20 + 76.5, fraction dropped

    const QImage shown = area.viewport()->grab().toImage();
    int white = 0;
    // Scans 280 by 40 pixels starting at the first line's origin, (20, 20). The threshold of 50
    // asks for drawn strokes without tying the test to one font's shapes.
    for (int y = 20; y < 60; ++y) {
        for (int x = 20; x < 300; ++x)
            white += shown.pixelColor(x, y) == Qt::white;
    }
    EXPECT_GT(white, 50);

    back.SetBackgroundText(QString());
    EXPECT_TRUE(back.lines().isEmpty());
}

} // namespace
