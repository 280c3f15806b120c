/*
 * Builds the frame's tool bars from their button tables, docks them, and later finds their actions
 * by command id. SetUpMainFrameBars creates the bars; populate turns table rows into actions whose
 * data() holds the command id, and the customise list, the corner clicks and the lookups in
 * MainFrameBars rely on that id. Bars and actions are given the frame as parent, so the returned
 * struct merely points at them. The corner clicks come after the drawing bar and both sub bars,
 * since each filter joins a drawing button to a sub bar.
 */
#include "app/MainFrameBars.h"

#include "app/BarButtonTable.h"
#include "app/MeterStatusBar.h"
#include "app/SubToolBar.h"
#include "app/ViewToolBar.h"
#include "platform/StringTable.h"

#include <QAction>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr unsigned kCustomiseTextId = 121;
constexpr int kSubToolBarColumns = 4;

QIcon buttonIcon(const char* name)
{
    // An empty name gives a null icon instead of a path to a file called ".svg". The name is
    // dereferenced here, so it must not be a null pointer.
    if (!*name)
        return {};
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name)));
}

QAction* makeButtonAction(const BarButtonDef& button, QObject* parent, CViewToolBar* viewBar)
{
    // The view bar makes its own actions, which may be more than plain ones; other bars pass null
    // and get a plain QAction. Id, icon and texts are set below for both kinds, so later code can
    // treat them alike.
    QAction* action = viewBar ? viewBar->createButtonAction(button.command, parent) : new QAction(parent);
    action->setData(button.command);
    action->setIcon(buttonIcon(button.icon));
    action->setToolTip(CommandToolTip(button.command));
    action->setStatusTip(CommandPrompt(button.command));
    return action;
}

// Buttons whose tool tip alone would not tell them apart in the list of a
// bar's buttons: the list names them in full.
QString customiseListText(const QAction& button)
{
    // Searched by the id in data(): 32879 yields the CSV import text, while an id that is not in
    // the table falls through to the button's tool tip. The literals hold UTF-8, hence fromUtf8
    // below.
    static const std::pair<int, const char*> kListTexts[] = {
        {32879, "インポート：CSVファイル"},      {32863, "インポート：ビットマップファイル"},
        {32871, "インポート：拡張メタファイル"}, {33067, "インポート：SVGファイル"},
        {32878, "エクスポート：CSVファイル"},    {33068, "エクスポート：SVGファイル"},
        {33070, "エクスポート：1文字Webフォント"}, {32778, "他の文字：別ウィンドウ"},
        {32780, "前の文字：別ウィンドウ"},       {32782, "次の文字：別ウィンドウ"},
        {32777, "他の文字：同じウィンドウ"},     {32779, "前の文字：同じウィンドウ"},
        {32781, "次の文字：同じウィンドウ"},     {33121, "拡大率の指定"},
    };
    const int command = button.data().toInt();
    for (const auto& [id, text] : kListTexts)
        if (id == command)
            return QString::fromUtf8(text);
    return button.toolTip();
}

// The drop-down at the end of a bar that lets the user show or hide its
// buttons, among them those that start hidden.
void addCustomiseButton(QToolBar* bar, int command, const QList<QAction*>& buttons)
{
    auto* menu = new QMenu(bar);
    // One item is added per button in the same order, so item i of the menu stands for buttons[i].
    // The refresh before showing depends on this.
    for (QAction* button : buttons) {
        QAction* item = menu->addAction(button->icon(), customiseListText(*button));
        item->setCheckable(true);
        // Ticking an item shows its button at once and clearing it hides the button.
        QObject::connect(item, &QAction::toggled, button, &QAction::setVisible);
    }
    // A line closes the list; no command stands behind it.
    constexpr unsigned kCustomiseListEnd = 33136;
    // This item has to stay behind the button items: placed earlier, it would shift the indexes
    // that pair items with buttons.
    QAction* end = menu->addAction(QStringLiteral("___________________________________________________"));
    end->setData(kCustomiseListEnd);
    end->setEnabled(false);
    menu->setMaximumWidth(1000);
    // Visibility is read afresh at each opening, because buttons may have been hidden or shown by
    // other means than this menu. The loop runs over buttons, not items, and so stops before the
    // closing line. Where setChecked changes an item, toggled sets the visibility the button
    // already has, which does no harm.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, buttons] {
        const QList<QAction*> items = menu->actions();
        for (qsizetype i = 0; i < buttons.size(); ++i)
            items[i]->setChecked(buttons[i]->isVisible());
    });
    auto* customise = new QAction(QIcon(QStringLiteral(":/icons/customise.svg")), LoadKvString(kCustomiseTextId), bar);
    customise->setData(command);
    customise->setToolTip(LoadKvString(kCustomiseTextId));
    customise->setMenu(menu);
    bar->addAction(customise);
    // The tool button exists only once the action has been added to the bar, so the popup mode is
    // set after addAction. InstantPopup opens the menu on the press without triggering the action
    // itself.
    if (auto* tool = qobject_cast<QToolButton*>(bar->widgetForAction(customise))) {
        tool->setPopupMode(QToolButton::InstantPopup);
        // The image is the drop-down arrow already.
        tool->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    }
}

// Fills either kind of bar and returns its button actions in table order, without separators. The
// caller passes viewBar only when the bar is the view bar.
QList<QAction*> populate(QWidget* bar, const ToolBarDef& def, QObject* actionParent, CViewToolBar* viewBar)
{
    QList<QAction*> buttons;
    auto* toolBar = qobject_cast<QToolBar*>(bar);
    auto* subBar = qobject_cast<CSubToolBar*>(bar);
    for (const BarButtonDef& button : def.buttons) {
        // Command 0 marks a separator in the table. A sub tool bar has none, so the row is dropped
        // there.
        if (button.command == 0) {
            if (toolBar)
                toolBar->addSeparator();
            continue;
        }
        QAction* action = makeButtonAction(button, actionParent, viewBar);
        if (toolBar)
            toolBar->addAction(action);
        else if (subBar)
            subBar->addButton(action);
        buttons.append(action);
    }
    // Buttons that start hidden are still created, added and returned, so the customise list can
    // offer them and lookups by command find them.
    for (QAction* action : buttons) {
        if (std::ranges::find(def.hiddenAtStart, action->data().toInt()) != def.hiddenAtStart.end())
            action->setVisible(false);
    }
    return buttons;
}

// Bar is QToolBar or CViewToolBar. Only for the latter does viewBar become non-null, which
// switches on the special actions in populate and the split buttons below.
template <typename Bar>
Bar* createToolBar(QMainWindow& frame, const ToolBarDef& def, const BarSizeKinds& kinds)
{
    auto* bar = new Bar(&frame);
    bar->setObjectName(QLatin1String(def.objectName));
    bar->setProperty("barId", def.barId);
    bar->setWindowTitle(LoadKvString(def.titleStringId));
    bar->setIconSize(ButtonIconSize(kinds));
    bar->setAllowedAreas(Qt::AllToolBarAreas);
    CViewToolBar* viewBar = nullptr;
    if constexpr (std::is_same_v<Bar, CViewToolBar>)
        viewBar = bar;
    const QList<QAction*> buttons = populate(bar, def, &frame, viewBar);
    // The customise button is added after populate and is not in buttons, so it stands last on the
    // bar and its own list cannot hide it.
    if (def.customiseCommand)
        addCustomiseButton(bar, def.customiseCommand, buttons);
    if (viewBar) {
        for (int command : {kOtherCharNewWindowCommand, kOtherCharSameWindowCommand}) {
            // The result is used directly, so the view bar's table must contain both commands.
            // MenuButtonPopup splits the button: the main part triggers the action, the arrow
            // opens the menu.
            auto it = std::ranges::find_if(buttons, [command](QAction* a) { return a->data().toInt() == command; });
            if (auto* tool = qobject_cast<QToolButton*>(bar->widgetForAction(*it)))
                tool->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
    return bar;
}

CSubToolBar* createSubToolBar(QMainWindow& frame, const ToolBarDef& def, const BarSizeKinds& kinds)
{
    auto* bar = new CSubToolBar(def.barId, &frame);
    bar->setObjectName(QLatin1String(def.objectName));
    // With a null viewBar the variants become plain actions, and no customise button is added to a
    // sub tool bar.
    populate(bar, def, &frame, nullptr);
    bar->setIconSize(ButtonIconSize(kinds));
    bar->SetColumns(kSubToolBarColumns);
    return bar;
}

// A click in the lower-right corner of the rectangle or ellipse button
// chooses the tool and opens its variants where the mouse is.
class CornerClickFilter : public QObject {
public:
    CornerClickFilter(QAction* action, CSubToolBar* subBar, QObject* parent)
        : QObject(parent), m_action(action), m_subBar(subBar)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning false passes the event on, so a press outside the corner, with another mouse
        // button or on a disabled action gets the button's usual handling.
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* button = qobject_cast<QWidget*>(watched);
        if (!button || mouse->button() != Qt::LeftButton || !m_action->isEnabled() ||
            !IsInButtonCorner(button->size(), mouse->position().toPoint()))
            return false;
        // The tool is chosen before its variants open. Returning true then keeps the press from
        // the button, which would otherwise start a normal click as well.
        m_action->trigger();
        m_subBar->popUpAt(mouse->globalPosition().toPoint());
        return true;
    }

private:
    QAction* m_action;
    CSubToolBar* m_subBar;
};

void installCornerClick(QToolBar* drawingBar, int command, CSubToolBar* subBar)
{
    for (QAction* action : drawingBar->actions()) {
        if (action->data().toInt() != command)
            continue;
        // The filter's parent is the button it watches, so both go away together. The drawing bar
        // must be populated by now, or there is no button to find.
        if (QWidget* button = drawingBar->widgetForAction(action))
            button->installEventFilter(new CornerClickFilter(action, subBar, button));
    }
}

void dockBars(QMainWindow& frame, const MainFrameBars& bars)
{
    // The top row reads file, edit, main; the view bar has a row of its own.
    frame.addToolBar(Qt::TopToolBarArea, bars.fileBar);
    // The order of the calls is the order on screen, and the break starts the second row for the
    // view bar.
    frame.addToolBar(Qt::TopToolBarArea, bars.editBar);
    frame.addToolBar(Qt::TopToolBarArea, bars.mainBar);
    frame.addToolBarBreak(Qt::TopToolBarArea);
    frame.addToolBar(Qt::TopToolBarArea, bars.viewBar);
    frame.addToolBar(Qt::LeftToolBarArea, bars.drawingBar);
    frame.addToolBar(Qt::LeftToolBarArea, bars.retouchBar);
    frame.setDockOptions(frame.dockOptions() | QMainWindow::AllowNestedDocks);
}

} // namespace

bool IsInButtonCorner(const QSize& buttonSize, const QPoint& pos)
{
    // The division comes first and drops the remainder: a button 24 wide gives 24 / 5 = 4, times 2
    // = 8, so x from 16 to 23 counts. A side shorter than 5 gives 0, and no point matches.
    const int cornerWidth = (buttonSize.width() / 5) * 2;
    const int cornerHeight = (buttonSize.height() / 5) * 2;
    return pos.x() >= buttonSize.width() - cornerWidth && pos.x() < buttonSize.width() &&
           pos.y() >= buttonSize.height() - cornerHeight && pos.y() < buttonSize.height();
}

QList<QToolBar*> MainFrameBars::dockingBars() const
{
    return {mainBar, fileBar, editBar, viewBar, drawingBar, retouchBar};
}

QList<QAction*> MainFrameBars::commandActions() const
{
    QList<QAction*> result;
    auto collect = [&](const QList<QAction*>& actions) {
        for (QAction* action : actions) {
            // Separators and actions without an id, whose data() converts to 0, are left out.
            // Hidden buttons are kept.
            if (!action->isSeparator() && action->data().toInt() != 0)
                result.append(action);
        }
    };
    for (QToolBar* bar : dockingBars())
        collect(bar->actions());
    // The sub tool bars come last, so action() prefers a docking bar's button when a command is on
    // both.
    collect(rectangleBar->actions());
    collect(ellipseBar->actions());
    return result;
}

QList<QAction*> MainFrameBars::actionsFor(int command) const
{
    QList<QAction*> result = commandActions();
    result.removeIf([command](QAction* action) { return action->data().toInt() != command; });
    return result;
}

QAction* MainFrameBars::action(int command) const
{
    // Several bars may carry the command; the first in the order of commandActions is returned, or
    // null when there is none.
    const QList<QAction*> actions = actionsFor(command);
    return actions.isEmpty() ? nullptr : actions.first();
}

void MainFrameBars::setFontUnitsPerEm(int em) const
{
    viewBar->setFontUnitsPerEm(em);
    statusBar->setFontUnitsPerEm(em);
}

MainFrameBars SetUpMainFrameBars(QMainWindow& frame, const BarSizeKinds& kinds)
{
    MainFrameBars bars;
    bars.kinds = kinds;
    bars.mainBar = createToolBar<QToolBar>(frame, ToolBarDefById(kMainToolBarId), kinds);
    bars.fileBar = createToolBar<QToolBar>(frame, ToolBarDefById(kFileToolBarId), kinds);
    bars.editBar = createToolBar<QToolBar>(frame, ToolBarDefById(kEditToolBarId), kinds);
    bars.viewBar = createToolBar<CViewToolBar>(frame, ToolBarDefById(kViewToolBarId), kinds);
    bars.drawingBar = createToolBar<QToolBar>(frame, ToolBarDefById(kDrawingToolBarId), kinds);
    bars.retouchBar = createToolBar<QToolBar>(frame, ToolBarDefById(kRetouchToolBarId), kinds);
    bars.rectangleBar = createSubToolBar(frame, ToolBarDefById(kRectangleSubToolBarId), kinds);
    bars.ellipseBar = createSubToolBar(frame, ToolBarDefById(kEllipseSubToolBarId), kinds);
    installCornerClick(bars.drawingBar, kRectangleToolCommand, bars.rectangleBar);
    installCornerClick(bars.drawingBar, kEllipseToolCommand, bars.ellipseBar);

    // The frame takes ownership of the status bar through setStatusBar.
    bars.statusBar = new CMeterStatusBar(&frame);
    frame.setStatusBar(bars.statusBar);
    dockBars(frame, bars);
    return bars;
}
