#pragma once
// The widgets of one type among those a widget action made for its bars.

#include <QList>
#include <QWidget>

template <typename Widget>
QList<Widget*> WidgetsOfType(const QList<QWidget*>& widgets)
{
    QList<Widget*> result;
    for (QWidget* widget : widgets) {
        if (auto* typed = qobject_cast<Widget*>(widget))
            result.append(typed);
    }
    return result;
}
