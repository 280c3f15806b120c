#pragma once
// The menu of a cell of 文字一覧, opened as a right click on the first cell
// in view that shows a glyph opens it, and one of its items read and, where
// asked and it is on, chosen.

#include "chartable/CharTableLayout.h"
#include "chartable/CharTableWnd.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

inline QRect FirstGlyphCell(CCharTableWnd& table)
{
    const CCharTableLayout& layout = table.layout();
    for (int row = layout.m_nTopRow; row < layout.m_nRowCount && row < layout.m_nTopRow + layout.m_nVisibleRows; ++row)
        for (int column = 0; column < layout.m_nColumns; ++column)
            if (layout.CellHasGlyph(column, row))
                return table.CellRect(column, row);
    ADD_FAILURE() << "no glyph in view";
    return {};
}

// Whether the item was on; nothing when the menu did not show it. `settle`
// lets what the choice started run.
template <class Settle>
std::optional<bool> UseCellMenuItem(CCharTableWnd& table, const QString& text, bool choose, Settle settle)
{
    const QPoint at = FirstGlyphCell(table).center();
    std::optional<bool> enabled;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        timer.stop();
        for (QAction* action : menu->actions())
            if (action->text() == text) {
                enabled = action->isEnabled();
                if (choose && action->isEnabled())
                    action->trigger();
            }
        menu->close();
    });
    timer.start();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, table.mapToGlobal(at));
    QCoreApplication::sendEvent(&table, &event);
    settle();
    return enabled;
}
