#pragma once
// The main window's menu bar and accelerators, built from the command table.
// Each kind of active window has its own menu bar and key table, as each
// document template has its own menu resource; the bar switches when another
// kind of window becomes active. A menu item and the same command elsewhere
// share one action, so a command has one action whatever bar shows it.
//
// Keys work the way accelerator tables do: they are not the menu items' own
// shortcuts (those would stay disabled from the last time the menu opened),
// but actions of the window that ask the command's update rule when pressed
// and run the command only when it is enabled.

#include "app/CommandTable.h"

#include <QList>
#include <QString>

#include <map>
#include <utility>

class CMDIFrameWnd;
class CMDIChildWnd;
class QAction;
class QKeySequence;
class QMenu;
class QMenuBar;

// A key as the menus write it ("Ctrl+PageUp") as a key sequence.
QKeySequence KeySequenceFromMenuText(const QString& text);

class FrameMenus {
public:
    explicit FrameMenus(CMDIFrameWnd& frame);

    // Shows the menu bar and key table of that kind (MenuBarKind).
    void Show(MenuBarKind kind);
    MenuBarKind shownKind() const { return m_shown; }
    // The kind that belongs to a child window (none: no child window).
    static MenuBarKind KindOf(const CMDIChildWnd* child);

    // The top-level menus of a bar, built when first asked for.
    const QList<QMenu*>& MenusOf(MenuBarKind kind);
    // The key actions of a bar: each carries its command id in the property
    // "kivrelAcceleratorId".
    const QList<QAction*>& AcceleratorsOf(MenuBarKind kind);

    // Runs the command when its update rule enables it, as a key of an
    // accelerator table does.
    static void RunIfEnabled(CMDIFrameWnd& frame, unsigned id);

private:
    QMenu* MenuAt(MenuBarKind kind, const QStringList& titles);
    QAction* SharedAction(QMenu* menu, const MenuItemDef& item, const QString& text);
    void AddItem(MenuBarKind kind, const MenuItemDef& item);
    // The export plug-ins the application found, after a separator.
    void AddExportPlugIns(QMenu* menu, unsigned bars);
    // The recent files replace the placeholder item while the menu is open.
    void FillRecentFiles(QMenu* menu, QAction* placeholder);

    CMDIFrameWnd& m_frame;
    QMenuBar* m_bar;
    MenuBarKind m_shown = MenuBarKind(0);
    std::map<unsigned, QList<QMenu*>> m_topMenus;
    // Sub-menus by bar kind and path of titles.
    std::map<std::pair<unsigned, QString>, QMenu*> m_menus;
    std::map<std::pair<unsigned, QString>, QAction*> m_actions;
    std::map<unsigned, QList<QAction*>> m_accelerators;
};
