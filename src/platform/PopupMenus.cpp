/*
 * Builds pop-up menus from the installed source and ties them to one command target.
 * CreatePopupMenu adds the items before routing, because RoutePopupMenu connects only the actions
 * present at that moment. From then on each opening refreshes the items through
 * UpdatePopupMenuItems.
 */
#include "platform/PopupMenus.h"

#include "platform/CmdTarget.h"
#include "platform/CommandStateRound.h"

#include <QAction>
#include <QMenu>

namespace {

PopupMenuSource* g_popupMenuSource = nullptr;

void RoutePopupMenu(QMenu& menu, CCmdTarget& route)
{
    // Sub-menus get this connection too through the recursion below, so their items are asked
    // again when they open themselves.
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&menu, &route] { UpdatePopupMenuItems(menu, route); });
    for (QAction* action : menu.actions()) {
        if (QMenu* sub = action->menu()) {
            RoutePopupMenu(*sub, route);
        } else if (const unsigned id = CCmdTarget::CommandIdOf(*action)) {
            QObject::connect(action, &QAction::triggered, &menu,
                             [&route, id] { route.OnCmdMsg(id, CmdCode::Command, nullptr); });
        }
    }
}

} // namespace

PopupMenuSource* InstallPopupMenuSource(PopupMenuSource* source)
{
    PopupMenuSource* previous = g_popupMenuSource;
    g_popupMenuSource = source;
    // Handing back the earlier source lets a caller put it back afterwards.
    return previous;
}

QMenu* CreatePopupMenu(unsigned menu, CCmdTarget& route, QWidget* parent)
{
    auto* popup = new QMenu(parent);
    popup->setProperty(kPopupMenuId, menu);
    if (g_popupMenuSource) {
        popup->setTitle(g_popupMenuSource->Title(menu));
        g_popupMenuSource->AddItems(menu, *popup);
    }
    RoutePopupMenu(*popup, route);
    return popup;
}

void UpdatePopupMenuItems(QMenu& menu, CCmdTarget& route)
{
    const CommandStateRound round;
    for (QAction* action : menu.actions()) {
        if (QMenu* sub = action->menu()) {
            UpdatePopupMenuItems(*sub, route);
            continue;
        }
        // An id of 0 means no command; such an action was not connected either, so its state is
        // left alone.
        if (action->isSeparator() || CCmdTarget::CommandIdOf(*action) == 0)
            continue;
        CCmdUI::UpdateAction(*action, route);
        action->setProperty(kPopupItemUpdates, action->property(kPopupItemUpdates).toInt() + 1);
    }
}
