#pragma once
// The view tool bar's zoom combo box: an editable list of the zoom steps'
// percentages for the open font. Choosing an item or pressing Enter triggers
// the action; its command handler reads the text.

#include <QWidgetAction>

class QComboBox;

// The percentage a typed zoom text asks for: the digits up to the first other
// character, so "250%" gives 250 and "12.9" gives 12; none gives 0. The
// view's zoom limits apply afterwards.
int ZoomComboPercent(const QString& text);

class CToolBarComboBoxButton : public QWidgetAction {
    Q_OBJECT
public:
    CToolBarComboBoxButton(int command, QObject* parent);

    QList<QComboBox*> comboBoxes() const;
    QString text() const;
    // Empties every list, so that they are filled again for a new font.
    void clearItems();
    // Fills the empty lists of the combo boxes without the focus.
    void fillEmptyLists(int em);
    // Shows "percent%" in the combo boxes without the focus, when it differs.
    void showPercent(int percent);

protected:
    QWidget* createWidget(QWidget* parent) override;
    // A box that loses the focus asks for the bars' update, which shows the
    // view's zoom in it again in place of what was typed and not entered.
    bool eventFilter(QObject* watched, QEvent* event) override;
};
