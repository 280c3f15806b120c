#pragma once
// The item under a path of menu titles in a menu bar, each menu opened as a
// user opens it so that its items are enabled by their rules; the key shown
// after a tab is no part of a title. Null when a title is missing.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>

inline QAction* FindMenuBarItem(QMenuBar& bar, const QStringList& titles)
{
    QList<QAction*> level = bar.actions();
    QAction* found = nullptr;
    for (const QString& title : titles) {
        found = nullptr;
        for (QAction* action : level)
            if (action->text().section(u'\t', 0, 0) == title)
                found = action;
        if (!found)
            return nullptr;
        if (QMenu* menu = found->menu()) {
            emit menu->aboutToShow();
            level = menu->actions();
        }
    }
    return found;
}
