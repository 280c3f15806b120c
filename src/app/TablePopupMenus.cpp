/*
 * Builds pop-up menus from the flat rows of the command table, each holding a menu number, a
 * command id and a path. The path's first part is the menu's title, its last the item's text, and
 * the parts between name nested sub-menus.
 */
#include "app/TablePopupMenus.h"

#include "app/CommandTable.h"
#include "platform/PopupMenus.h"

#include <QAction>
#include <QMenu>

#include <map>

namespace {

class TablePopupMenus final : public PopupMenuSource {
public:
    QString Title(unsigned menu) const override
    {
        for (const PopupItemDef& item : PopupItemTable()) {
            if (item.menu == menu)
                return QString::fromUtf8(item.path).section(QStringLiteral(" > "), 0, 0);
        }
        return {};
    }

    void AddItems(unsigned menu, QMenu& into) const override
    {
        // Sub-menus by their titles below the pop-up's name.
        std::map<QString, QMenu*> subMenus;
        for (const PopupItemDef& item : PopupItemTable()) {
            if (item.menu != menu)
                continue;
            QStringList path = QString::fromUtf8(item.path).split(QStringLiteral(" > "));
            const QString text = path.takeLast();
            // The path needs at least two parts, since takeLast has already removed one.
            path.removeFirst();
            QMenu* target = SubMenu(into, path, subMenus);
            if (text == QStringLiteral("-")) {
                target->addSeparator();
                continue;
            }
            QAction* action = target->addAction(text);
            action->setData(item.id);
        }
    }

private:
    static QMenu* SubMenu(QMenu& top, const QStringList& titles, std::map<QString, QMenu*>& made)
    {
        QMenu* menu = &top;
        for (qsizetype depth = 1; depth <= titles.size(); ++depth) {
            // Keyed by all titles down to this depth, so equal titles under different parents stay
            // apart. The reference lets the new menu fill the map entry.
            QMenu*& sub = made[titles.mid(0, depth).join(u'\n')];
            if (!sub)
                sub = menu->addMenu(titles[depth - 1]);
            menu = sub;
        }
        return menu;
    }
};

} // namespace

void InstallTablePopupMenus()
{
    // Static, because the installed pointer is used after this function returns.
    static TablePopupMenus table;
    InstallPopupMenuSource(&table);
}
