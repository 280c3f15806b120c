#pragma once
// The program's pop-up menus, named by their menu resource number, as a right
// click or a menu button asks for them. Their items (ids, texts, sub-menus)
// come from the program's command table, which the application installs; a
// window never sets up items of its own. Without an installed table (tools,
// tests of a wing alone) a pop-up has no items.
//
// The window names the command target that takes the menu's commands. As the
// menu, or one of its sub-menus, opens, every item asks that target's update
// rule, as the menu bars' items do (an item nothing handles is disabled); a
// chosen item runs its command on the same target.

#include <QString>

class CCmdTarget;
class QMenu;
class QWidget;

class PopupMenuSource {
public:
    virtual ~PopupMenuSource() = default;
    // The pop-up's own name (its title; not shown); empty for an unknown menu.
    virtual QString Title(unsigned menu) const = 0;
    // Adds the pop-up's items to the menu: actions bearing their command id as
    // data, sub-menus and separators, in menu order.
    virtual void AddItems(unsigned menu, QMenu& into) const = 0;
};

// Installs the program's pop-up menus (null: none); answers the previous ones.
PopupMenuSource* InstallPopupMenuSource(PopupMenuSource* source);

// A new pop-up menu owned by `parent`, whose items `route` answers and runs.
// The route must outlive the menu. The caller shows it (popup or exec).
QMenu* CreatePopupMenu(unsigned menu, CCmdTarget& route, QWidget* parent);

// Asks the route for the state of every item of the menu and its sub-menus.
void UpdatePopupMenuItems(QMenu& menu, CCmdTarget& route);

// The menu resource number a pop-up was built from, on the QMenu.
inline constexpr const char* kPopupMenuId = "kivrelPopupMenuId";
// Counts, on each item, how often an opening menu asked its state: proof that
// an item's enabling was computed when its menu popped up.
inline constexpr const char* kPopupItemUpdates = "kivrelPopupItemUpdates";
