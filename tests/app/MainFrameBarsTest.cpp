// The main frame's tool bars on a frame of their own: bars, buttons, tool
// tips, images, docking, the zoom controls and the drawing tools' sub bars.

#include "app/BarButtonTable.h"
#include "app/MainFrameBars.h"
#include "app/MeterStatusBar.h"
#include "app/SliderButton.h"
#include "app/SubToolBar.h"
#include "app/ViewToolBar.h"
#include "app/ZoomComboButton.h"
#include "common/TestSupport.h"

#include <QComboBox>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// Lists the command ids in bar order, leaving out separators and actions set to hidden. A
// customise button at the end of the bar is an action like the others and so appears in the list.
QList<int> visibleCommands(const QToolBar* bar)
{
    QList<int> commands;
    for (QAction* action : bar->actions()) {
        if (!action->isSeparator() && action->isVisible())
            commands.append(action->data().toInt());
    }
    return commands;
}

// Counts hidden buttons too, unlike visibleCommands. It takes a QWidget because the rectangle and
// ellipse bars are not QToolBars.
QList<int> buttonCommands(const QWidget* bar)
{
    QList<int> commands;
    for (QAction* action : bar->actions()) {
        if (!action->isSeparator())
            commands.append(action->data().toInt());
    }
    return commands;
}

class MainFrameBarsTest : public RecordedMessagesTest {
protected:
    // The tests read positions and send mouse events, so the frame must be laid out and on screen
    // before they start. If the window is never exposed, the failed ASSERT keeps the test body
    // from running.
    void SetUp() override
    {
        RecordedMessagesTest::SetUp();
        frame.menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
        bars = SetUpMainFrameBars(frame, BarSizeKinds{});
        frame.resize(1200, 800);
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }

    // Returns null when the bar lacks the command, and also when the action is shown by another
    // kind of widget, such as the zoom slider or combo box.
    QToolButton* buttonOf(QToolBar* bar, int command)
    {
        for (QAction* action : bar->actions()) {
            if (action->data().toInt() == command)
                return qobject_cast<QToolButton*>(bar->widgetForAction(action));
        }
        return nullptr;
    }

    QMainWindow frame;
    MainFrameBars bars;
};

// The mouse resting on a drawing tool's button shows its prompt, which says
// more than its tool tip.
TEST_F(MainFrameBarsTest, RestingOnAToolButtonShowsItsPromptInTheStatusBar)
{
    const struct {
        int command;
        const char* prompt;
        const char* tip;
    } cases[] = {
        {33079, "自由曲線領域でグリフを選択", "切り取り選択"},
        {33078, "自由曲線によりグリフを描く", "太鉛筆"},
        {32792, "１つの輪郭を切断して２つにします", "ナイフ"},
        {32791, "２つの輪郭を結合して１つにします", "接着剤"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        QToolButton* button = nullptr;
        // Takes the first match on a visible bar, since the mouse cannot rest on a button that is
        // not on screen.
        for (QToolBar* bar : frame.findChildren<QToolBar*>())
            if (!button && bar->isVisible())
                button = buttonOf(bar, c.command);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(c.tip));
        // Without clearing, a prompt left by the case before could satisfy the wait below.
        bars.statusBar->clearMessage();
        // Moves the mouse off the buttons first, so that the next move really enters the button.
        // The frame itself serves when there is no central widget.
        QTest::mouseMove(frame.centralWidget() ? frame.centralWidget() : &frame);
        QTest::mouseMove(button);
        // The hover events arrive through the event loop, so the message is waited for rather than
        // read at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return bars.statusBar->currentMessage() == QString::fromUtf8(c.prompt); }))
            << bars.statusBar->currentMessage().toStdString();
    }
}

TEST_F(MainFrameBarsTest, EightBarsWithTheirIdsAndTitles)
{
    struct Expected {
        QWidget* bar;
        int id;
        QString title;
        // The number of buttons in the table, hidden ones included, without separators and without
        // the customise button.
        int buttons;
    } expected[] = {
        {bars.mainBar, 0xE800, QStringLiteral("標準ツールバー"), 15},
        {bars.fileBar, 405, QStringLiteral("ファイルツールバー"), 14},
        {bars.editBar, 415, QStringLiteral("編集ツールバー"), 11},
        {bars.viewBar, 425, QStringLiteral("表示ツールバー"), 23},
        {bars.drawingBar, 432, QStringLiteral("描画ツールバー１"), 15},
        {bars.retouchBar, 440, QStringLiteral("描画ツールバー２"), 9},
        {bars.rectangleBar, 446, QString(), 8},
        {bars.ellipseBar, 452, QString(), 8},
    };
    for (const Expected& e : expected) {
        ASSERT_NE(e.bar, nullptr);
        const ToolBarDef& def = ToolBarDefById(e.id);
        EXPECT_EQ(e.bar->windowTitle(), e.title);
        QList<int> fromTable;
        for (const BarButtonDef& b : def.buttons) {
            // Entries with command 0 give no button to compare; buttonCommands leaves out
            // separators in the same way.
            if (b.command)
                fromTable.append(b.command);
        }
        QList<int> shown = buttonCommands(e.bar);
        // The customise button comes after the buttons of the table and is not one of them.
        // takeLast checks it and removes it in one step, so the comparison below sees the table's
        // buttons only.
        if (def.customiseCommand)
            EXPECT_EQ(shown.takeLast(), def.customiseCommand);
        EXPECT_EQ(shown, fromTable) << def.objectName;
        EXPECT_EQ(shown.size(), e.buttons) << def.objectName;
    }
    // Six, not eight, because the two sub bars are no QToolBars.
    EXPECT_EQ(frame.findChildren<QToolBar*>().size(), 6);
    EXPECT_EQ(bars.drawingBar->actions().first()->data().toInt(), 32772);
    EXPECT_EQ(bars.rectangleBar->columns(), 4);
}

TEST_F(MainFrameBarsTest, EveryButtonHasItsToolTipAndImage)
{
    struct Tip {
        int command;
        QString tip;
    } tips[] = {
        {32819, QStringLiteral("フォント情報")},        {132, QStringLiteral("ウィンドウ")},
        {57600, QStringLiteral("OpenTypeフォントの新規作成")}, {32914, QStringLiteral("前回のﾏｸﾛを再実行")},
        {32855, QStringLiteral("編集オプション")},      {32795, QStringLiteral("ｳｨﾝﾄﾞｳに合わせる")},
        {33121, QStringLiteral("拡大率の指定")},        {33176, QStringLiteral("回転・斜体変形")},
        {32839, QStringLiteral("反時計回り・正方形・中心")}, {32840, QStringLiteral("時計回り・楕円")},
    };
    for (const Tip& t : tips)
        EXPECT_EQ(bars.action(t.command)->toolTip(), t.tip) << t.command;
    EXPECT_EQ(bars.action(132)->statusTip(), QStringLiteral("ウィンドウ一覧を表示"));

    for (const ToolBarDef& def : MainFrameToolBarDefs()) {
        for (const BarButtonDef& button : def.buttons) {
            if (!button.command)
                continue;
            QAction* action = bars.action(button.command);
            ASSERT_NE(action, nullptr) << button.command;
            EXPECT_FALSE(action->toolTip().isEmpty()) << button.command;
            EXPECT_FALSE(action->toolTip().contains(u'\n')) << button.command;
            // The slider command is shown as a slider widget, so no icon is asked of it.
            if (button.command == kZoomSliderCommand)
                continue;
            const QPixmap image = action->icon().pixmap(QSize(24, 24));
            EXPECT_FALSE(image.isNull()) << button.icon;
            // Catches a picture that is there but empty: it fails only if the image has no colour
            // and is transparent at both (12, 12) and (4, 4). A grey icon passes as soon as one of
            // these points is painted.
            EXPECT_FALSE(image.toImage().allGray() && image.toImage().pixelColor(12, 12).alpha() == 0 &&
                         image.toImage().pixelColor(4, 4).alpha() == 0)
                << button.icon;
        }
    }
}

TEST_F(MainFrameBarsTest, ButtonsThatStartHiddenAreHiddenAndCanBeShown)
{
    // Each list ends with the bar's customise button (122, 123 and 124). The file bar, for
    // example, starts with 5 of its 14 buttons showing.
    EXPECT_EQ(visibleCommands(bars.mainBar),
              (QList<int>{32819, 32820, 33183, 33125, 132, 57669, 57667, 122}));
    EXPECT_EQ(visibleCommands(bars.fileBar), (QList<int>{33057, 57600, 57601, 32860, 57603, 123}));
    EXPECT_EQ(visibleCommands(bars.editBar),
              (QList<int>{57643, 57644, 57635, 57634, 57637, 32815, 32856, 32855, 124}));

    // The customise drop-down lists every button, ticked when shown.
    QAction* customise = bars.fileBar->actions().last();
    EXPECT_EQ(customise->text(), QStringLiteral("カスタマイズ..."));
    QMenu* menu = customise->menu();
    ASSERT_NE(menu, nullptr);
    // Sending the signal by hand runs what is connected to the menu's opening without putting a
    // popup on screen.
    emit menu->aboutToShow();
    // A line, which runs nothing, ends the list.
    QAction* end = menu->actions().last();
    EXPECT_EQ(end->data().toUInt(), 33136u);
    EXPECT_EQ(end->text(), QStringLiteral("___________________________________________________"));
    EXPECT_FALSE(end->isEnabled());
    EXPECT_EQ(menu->maximumWidth(), 1000);
    // The last item is the closing line, so the last real button of the list is one place before
    // it.
    QAction* printItem = menu->actions()[menu->actions().size() - 2];
    EXPECT_EQ(printItem->text(), QStringLiteral("印刷"));
    EXPECT_FALSE(printItem->isChecked());
    // Ticking the item must act on the bar at once: the hidden print button, command 57607,
    // becomes visible without any further call.
    printItem->setChecked(true);
    EXPECT_TRUE(bars.action(57607)->isVisible());
    EXPECT_NE(bars.fileBar->widgetForAction(bars.action(57607)), nullptr);
}

TEST_F(MainFrameBarsTest, TheButtonListNamesImportsExportsAndCharacterMovesInFull)
{
    struct Case {
        QToolBar* bar;
        int command;
        const char* text;
    };
    const Case cases[] = {{bars.fileBar, 32879, "インポート：CSVファイル"},
                          {bars.fileBar, 33070, "エクスポート：1文字Webフォント"},
                          {bars.viewBar, 32778, "他の文字：別ウィンドウ"},
                          {bars.viewBar, 32781, "次の文字：同じウィンドウ"}};
    for (const Case& c : cases) {
        QMenu* list = c.bar->actions().last()->menu();
        ASSERT_NE(list, nullptr);
        QStringList texts;
        // The texts are read without aboutToShow, so the items must exist before the menu is first
        // opened.
        for (QAction* item : list->actions())
            texts << item->text();
        EXPECT_TRUE(texts.contains(QString::fromUtf8(c.text))) << c.command;
        // The tool tip must not occur as an item, which proves that the list uses a text of its
        // own for these commands.
        EXPECT_FALSE(texts.contains(bars.action(c.command)->toolTip())) << c.command;
    }
}

TEST_F(MainFrameBarsTest, BarsDockAsTheFrameArrangesThem)
{
    for (QToolBar* bar : QList<QToolBar*>{bars.fileBar, bars.editBar, bars.mainBar, bars.viewBar})
        EXPECT_EQ(frame.toolBarArea(bar), Qt::TopToolBarArea);
    EXPECT_EQ(frame.toolBarArea(bars.drawingBar), Qt::LeftToolBarArea);
    EXPECT_EQ(frame.toolBarArea(bars.retouchBar), Qt::LeftToolBarArea);
    // The top row reads file, edit, main; the view bar lies on a row below.
    EXPECT_LT(bars.fileBar->x(), bars.editBar->x());
    EXPECT_LT(bars.editBar->x(), bars.mainBar->x());
    EXPECT_EQ(bars.fileBar->y(), bars.mainBar->y());
    EXPECT_GT(bars.viewBar->y(), bars.mainBar->y());
    EXPECT_TRUE(frame.toolBarBreak(bars.viewBar));
    EXPECT_FALSE(bars.rectangleBar->isVisible());
    EXPECT_EQ(frame.statusBar(), bars.statusBar);
}

TEST_F(MainFrameBarsTest, ButtonSizeFollowsTheKind)
{
    EXPECT_EQ(bars.mainBar->iconSize(), QSize(16, 16));
    // A second frame that is never shown; icon sizes can be read without a layout. Kind 3 gives 48
    // pixels, where the default kinds of the fixture give 16.
    QMainWindow large;
    BarSizeKinds kinds;
    kinds.buttonSizeKind = 3;
    const MainFrameBars largeBars = SetUpMainFrameBars(large, kinds);
    for (QToolBar* bar : largeBars.dockingBars())
        EXPECT_EQ(bar->iconSize(), QSize(48, 48));
}

TEST_F(MainFrameBarsTest, ButtonsCarryTheirCommands)
{
    // The spy listens to the action, not the button, so it proves that the click reaches the
    // shared action that bars.action returns.
    QSignalSpy triggered(bars.action(57601), &QAction::triggered);
    QTest::mouseClick(buttonOf(bars.fileBar, 57601), Qt::LeftButton);
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_EQ(bars.action(57601)->data().toInt(), 57601);
}

TEST_F(MainFrameBarsTest, CornerClickOpensTheSubToolBar)
{
    QToolButton* rectangle = buttonOf(bars.drawingBar, kRectangleToolCommand);
    ASSERT_NE(rectangle, nullptr);
    QSignalSpy chosen(bars.action(kRectangleToolCommand), &QAction::triggered);
    const QSize size = rectangle->size();

    // The middle only chooses the tool.
    QTest::mouseClick(rectangle, Qt::LeftButton, {}, QPoint(size.width() / 2, size.height() / 2));
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_FALSE(bars.rectangleBar->isVisible());

    // The lower-right corner chooses it and opens the variants there.
    const QPoint corner(size.width() - 2, size.height() - 2);
    // A press without a release. Both the command and the opening happen on the press already, so
    // the count goes from 1 to 2 here.
    QTest::mousePress(rectangle, Qt::LeftButton, {}, corner);
    EXPECT_EQ(chosen.count(), 2);
    ASSERT_TRUE(bars.rectangleBar->isVisible());
    // The bar's top left corner lies exactly at the pressed point, in screen coordinates.
    EXPECT_EQ(bars.rectangleBar->pos(), rectangle->mapToGlobal(corner));
    EXPECT_FALSE(bars.ellipseBar->isVisible());

    // A variant chosen on the open bar closes it.
    QSignalSpy variant(bars.action(32835), &QAction::triggered);
    QWidget* variantButton = nullptr;
    // The variant buttons are found by their default action, as they carry the same actions that
    // bars.action hands out.
    for (QToolButton* b : bars.rectangleBar->findChildren<QToolButton*>()) {
        if (b->defaultAction() == bars.action(32835))
            variantButton = b;
    }
    ASSERT_NE(variantButton, nullptr);
    // The click goes to the bar and not to the button, so the bar itself has to work out which
    // variant lies under the point. The button's geometry is used as a position in the bar.
    QTest::mouseClick(bars.rectangleBar, Qt::LeftButton, {}, variantButton->geometry().center());
    EXPECT_EQ(variant.count(), 1);
    EXPECT_FALSE(bars.rectangleBar->isVisible());
}

TEST_F(MainFrameBarsTest, CornerOfTheEllipseButtonOpensItsOwnBar)
{
    QToolButton* ellipse = buttonOf(bars.drawingBar, kEllipseToolCommand);
    const QSize size = ellipse->size();
    // Size minus 1 is the last pixel inside the button, the outermost point that still belongs to
    // the corner.
    QTest::mousePress(ellipse, Qt::LeftButton, {}, QPoint(size.width() - 1, size.height() - 1));
    EXPECT_TRUE(bars.ellipseBar->isVisible());
    EXPECT_FALSE(bars.rectangleBar->isVisible());
    // Closed by hand, so that the check for the disabled tool below starts from a hidden bar.
    bars.ellipseBar->hide();

    // A disabled tool opens nothing.
    bars.action(kEllipseToolCommand)->setEnabled(false);
    QTest::mousePress(ellipse, Qt::LeftButton, {}, QPoint(size.width() - 1, size.height() - 1));
    EXPECT_FALSE(bars.ellipseBar->isVisible());
}

TEST_F(MainFrameBarsTest, ClickBesideTheVariantsClosesWithoutACommand)
{
    bars.rectangleBar->popUpAt(frame.mapToGlobal(QPoint(100, 100)));
    ASSERT_TRUE(bars.rectangleBar->isVisible());
    // The spies are plain pointers that the loop at the end deletes. Between their creation and
    // that loop only EXPECT is used, since a failing ASSERT would return early and leak them.
    QList<QSignalSpy*> spies;
    for (QAction* action : bars.rectangleBar->actions())
        spies.append(new QSignalSpy(action, &QAction::triggered));
    QTest::mouseClick(bars.rectangleBar, Qt::LeftButton, {}, QPoint(1, 1)); // in the border
    EXPECT_FALSE(bars.rectangleBar->isVisible());
    // The spies were added in the order of the bar's actions, so a spy's index also finds the
    // action to name in a failure.
    for (QSignalSpy* spy : spies) {
        EXPECT_EQ(spy->count(), 0) << bars.rectangleBar->actions()[spies.indexOf(spy)]->data().toInt();
        delete spy;
    }
}

TEST_F(MainFrameBarsTest, ReleaseOverAVariantAfterTheCornerPressChoosesIt)
{
    bars.rectangleBar->popUpAt(frame.mapToGlobal(QPoint(100, 100)));
    QSignalSpy variant(bars.action(32836), &QAction::triggered);
    QPoint centre;
    for (QToolButton* b : bars.rectangleBar->findChildren<QToolButton*>()) {
        if (b->defaultAction() == bars.action(32836))
            centre = b->geometry().center();
    }
    // Only a release is sent, as in a drag from the tool button, where the press never reached
    // this bar. The bar must therefore act on the release alone.
    QTest::mouseRelease(bars.rectangleBar, Qt::LeftButton, {}, centre);
    EXPECT_EQ(variant.count(), 1);
    EXPECT_FALSE(bars.rectangleBar->isVisible());
}

TEST(CornerArea, RightAndLowerTwoFifths)
{
    // The division comes first and drops the remainder: 23/5 is 4, times 2 is 8, so the corner
    // starts at x = 23 - 8 = 15 and y = 22 - 8 = 14. Multiplying first would give 9 and start it
    // at x = 14, which the third check rejects. (23, 21) lies just outside the button, and (11,
    // 11) is its middle.
    const QSize size(23, 22); // corner: 8 wide (23/5*2), 8 high (22/5*2)
    EXPECT_TRUE(IsInButtonCorner(size, {15, 14}));
    EXPECT_TRUE(IsInButtonCorner(size, {22, 21}));
    EXPECT_FALSE(IsInButtonCorner(size, {14, 21}));
    EXPECT_FALSE(IsInButtonCorner(size, {22, 13}));
    EXPECT_FALSE(IsInButtonCorner(size, {23, 21}));
    EXPECT_FALSE(IsInButtonCorner(size, {11, 11}));
}

TEST_F(MainFrameBarsTest, ViewBarHasMenuButtonsSliderAndCombo)
{
    for (int command : {kOtherCharNewWindowCommand, kOtherCharSameWindowCommand}) {
        QMenu* menu = bars.viewBar->characterMenu(command);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title(), QStringLiteral("表示文字選択"));
        // With this mode the arrow part opens the character menu, while the rest of the button
        // still triggers the command.
        EXPECT_EQ(buttonOf(bars.viewBar, command)->popupMode(), QToolButton::MenuButtonPopup);
    }
    CSliderButton* slider = bars.viewBar->zoomSlider();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->maximum(), 140);
    // The slider is an action that makes its own widget on the bar, so the range is checked on
    // both the action and the QSlider.
    auto* sliderWidget = qobject_cast<QSlider*>(bars.viewBar->widgetForAction(slider));
    ASSERT_NE(sliderWidget, nullptr);
    EXPECT_EQ(sliderWidget->maximum(), 140);
    EXPECT_EQ(sliderWidget->width(), 150);
    auto* combo = qobject_cast<QComboBox*>(bars.viewBar->widgetForAction(bars.viewBar->zoomCombo()));
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->isEditable());
    EXPECT_EQ(combo->width(), 60);
}

TEST_F(MainFrameBarsTest, ZoomControlsFollowTheActiveView)
{
    auto* combo = qobject_cast<QComboBox*>(bars.viewBar->widgetForAction(bars.viewBar->zoomCombo()));
    CSliderButton* slider = bars.viewBar->zoomSlider();

    // Without a font nothing is filled or moved.
    bars.viewBar->UpdateZoomControls(0.29, bars.statusBar);
    EXPECT_EQ(combo->count(), 0);
    EXPECT_EQ(slider->GetPosByCommand(), 0);

    bars.setFontUnitsPerEm(1000);
    // No zoom value is given, yet the list is filled: filling depends on the font's em size alone.
    bars.viewBar->UpdateZoomControls(std::nullopt, bars.statusBar);
    EXPECT_EQ(combo->count(), 15);
    EXPECT_EQ(combo->itemText(14), QStringLiteral("2000%"));

    // One call moves four controls together: the combo box and slider on the view bar, and the
    // slider and button on the status bar. A zoom of 0.29 reads 29% and is slider position 15.
    bars.viewBar->UpdateZoomControls(0.29, bars.statusBar);
    EXPECT_EQ(combo->currentText(), QStringLiteral("29%"));
    EXPECT_EQ(slider->GetPosByCommand(), 15);
    EXPECT_EQ(bars.statusBar->zoomSlider()->value(), 15);
    EXPECT_EQ(bars.statusBar->zoomButton()->text(), QStringLiteral("29%"));

    // A new font empties the lists; the next update fills them for its em.
    bars.viewBar->ClearZoomCombos();
    EXPECT_EQ(combo->count(), 0);
    // The list is emptied before the em size changes and filled by the update after it; its first
    // entry for 2048 units is 5%.
    bars.setFontUnitsPerEm(2048);
    bars.viewBar->UpdateZoomControls(std::nullopt, bars.statusBar);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("5%"));
}

TEST_F(MainFrameBarsTest, ZoomSliderSendsItsCommandWhenMoved)
{
    CSliderButton* slider = bars.viewBar->zoomSlider();
    auto* widget = qobject_cast<QSlider*>(bars.viewBar->widgetForAction(slider));
    QSignalSpy triggered(slider, &QAction::triggered);
    // With false as second argument the widget moves but the command is not sent, so the program
    // can set the slider without setting off a zoom.
    slider->SetValue(30, false);
    EXPECT_EQ(widget->value(), 30);
    EXPECT_EQ(triggered.count(), 0);
    // triggerAction steps the slider as a user would, so this move does send the command, and
    // exactly once. The size of the step is left open; the value only has to grow beyond 30.
    widget->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_EQ(slider->GetPosByCommand(), widget->value());
    EXPECT_GT(widget->value(), 30);
}

} // namespace
