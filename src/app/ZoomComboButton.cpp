#include "app/ZoomComboButton.h"

#include "app/WidgetActionWidgets.h"
#include "app/ZoomControls.h"
#include "platform/WinApp.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>

#include <memory>

namespace {
constexpr int kComboWidth = 60; // at 96 DPI, Qt's device-independent pixels
constexpr int kLargestTypedPercent = 100000; // far above any zoom limit; keeps the sum in range
} // namespace

int ZoomComboPercent(const QString& text)
{
    int value = 0;
    for (const QChar c : text.trimmed()) {
        if (!c.isDigit() || value > kLargestTypedPercent)
            break;
        value = value * 10 + c.digitValue();
    }
    return value;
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
    // An editable box finishes the typing with the first item it begins
    // (20 became 200%, 15 became 150%): a typed zoom is the number typed, and
    // the list is there to choose from, so nothing completes the text.
    combo->setCompleter(nullptr);
    combo->setFixedWidth(kComboWidth);
    combo->setMaxVisibleItems(kZoomStepCount);
    combo->setToolTip(toolTip());
    // Enter applies the typed text. When that text is one of the items, the
    // combo box itself reports it as chosen within the same key press: that
    // report is the same request, so it is let go until the press is handled.
    auto entered = std::make_shared<bool>(false);
    connect(combo->lineEdit(), &QLineEdit::returnPressed, this, [this, combo, entered] {
        *entered = true;
        QTimer::singleShot(0, combo, [entered] { *entered = false; });
        trigger();
    });
    connect(combo, &QComboBox::activated, this, [this, entered] {
        if (!*entered)
            trigger();
    });
    combo->installEventFilter(this);
    return combo;
}

bool CToolBarComboBoxButton::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut)
        RequestCommandStateUpdate();
    return QWidgetAction::eventFilter(watched, event);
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
