#include "app/ZoomComboButton.h"

#include "app/WidgetActionWidgets.h"
#include "app/ZoomControls.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {
constexpr int kComboWidth = 60; // at 96 DPI, Qt's device-independent pixels
}

CToolBarComboBoxButton::CToolBarComboBoxButton(int command, QObject* parent) : QWidgetAction(parent)
{
    setData(command);
}

QWidget* CToolBarComboBoxButton::createWidget(QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setFixedWidth(kComboWidth);
    combo->setMaxVisibleItems(kZoomStepCount);
    combo->setToolTip(toolTip());
    connect(combo, &QComboBox::activated, this, &QAction::trigger);
    return combo;
}

QList<QComboBox*> CToolBarComboBoxButton::comboBoxes() const
{
    return WidgetsOfType<QComboBox>(createdWidgets());
}

QString CToolBarComboBoxButton::text() const
{
    for (QComboBox* combo : comboBoxes()) {
        if (combo->isVisible())
            return combo->currentText();
    }
    const QList<QComboBox*> all = comboBoxes();
    return all.isEmpty() ? QString() : all.first()->currentText();
}

void CToolBarComboBoxButton::clearItems()
{
    for (QComboBox* combo : comboBoxes()) {
        const QSignalBlocker block(combo);
        combo->clear();
    }
}

void CToolBarComboBoxButton::fillEmptyLists(int em)
{
    if (em <= 0)
        return;
    for (QComboBox* combo : comboBoxes()) {
        if (combo->hasFocus() || combo->count() > 0)
            continue;
        const QSignalBlocker block(combo);
        const QString text = combo->currentText();
        combo->addItems(ZoomComboItems(em));
        combo->setEditText(text);
    }
}

void CToolBarComboBoxButton::showPercent(int percent)
{
    const QString text = QStringLiteral("%1%").arg(percent);
    for (QComboBox* combo : comboBoxes()) {
        if (combo->hasFocus() || combo->currentText() == text)
            continue;
        const QSignalBlocker block(combo);
        combo->setEditText(text);
    }
}
