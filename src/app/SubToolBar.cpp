/*
 * Shows tool actions as a grid of buttons in a popup and handles the mouse for all of them itself.
 * A press stores the action under the pointer, and the release chooses it only if it ends on the
 * same one. m_pressed separates this from a release whose press began outside the bar, which
 * chooses whatever enabled button it ends on. Both ways hide the bar and then go through choose().
 */
#include "app/SubToolBar.h"

#include <QAction>
#include <QGridLayout>
#include <QMouseEvent>
#include <QToolButton>

namespace {
constexpr int kBorder = 2;
}

CSubToolBar::CSubToolBar(int barId, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), m_barId(barId), m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    m_grid->setSpacing(0);
    // Ties the bar's size to the grid's size hint, so it follows when buttons or columns change.
    m_grid->setSizeConstraint(QLayout::SetFixedSize);
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void CSubToolBar::addButton(QAction* action)
{
    addAction(action);
    auto* button = new QToolButton(this);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    // The bar itself tracks the mouse, so that a press begun elsewhere can end on a button.
    button->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_buttons.append(button);
    relayout();
}

void CSubToolBar::SetColumns(int columns)
{
    // At least one column, since relayout() divides by this number.
    m_columns = std::max(columns, 1);
    relayout();
}

void CSubToolBar::setIconSize(const QSize& size)
{
    // Reaches only the buttons added so far, so a button added later needs another call.
    for (QToolButton* button : m_buttons)
        button->setIconSize(size);
}

void CSubToolBar::relayout()
{
    // Each button leaves its old cell before any gets a new one; removeWidget() does not delete
    // it. With 2 columns, button 4 lands in row 2, column 0.
    for (QToolButton* button : m_buttons)
        m_grid->removeWidget(button);
    for (int i = 0; i < m_buttons.size(); ++i)
        m_grid->addWidget(m_buttons[i], i / m_columns, i % m_columns);
}

void CSubToolBar::popUpAt(const QPoint& globalPos)
{
    // Forgets a press left over from an earlier opening, which would otherwise make the release of
    // an opening drag look like the end of a click in the bar.
    m_pressed = false;
    m_pressedAction = nullptr;
    adjustSize();
    move(globalPos);
    show();
}

QAction* CSubToolBar::actionAt(const QPoint& pos) const
{
    for (QToolButton* button : m_buttons) {
        if (button->isVisible() && button->geometry().contains(pos))
            return button->defaultAction();
    }
    return nullptr;
}

void CSubToolBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Beside the buttons, or outside the bar altogether: close without a command.
    QAction* action = rect().contains(event->position().toPoint()) ? actionAt(event->position().toPoint()) : nullptr;
    if (!action) {
        hide();
        return;
    }
    // A disabled button keeps the bar open and records no press; its release is then stopped by
    // the isEnabled() test in mouseReleaseEvent.
    if (!action->isEnabled())
        return;
    m_pressed = true;
    m_pressedAction = action;
}

void CSubToolBar::mouseReleaseEvent(QMouseEvent* event)
{
    // The release of the press that closed the bar chooses nothing.
    if (event->button() != Qt::LeftButton || !isVisible())
        return;
    QAction* action = actionAt(event->position().toPoint());
    if (m_pressed) {
        m_pressed = false;
        // Hidden before the action runs, so that a window opened by the command does not meet a
        // popup still holding the mouse. Releasing on another button, or on none, closes the bar
        // without a command.
        hide();
        if (action == m_pressedAction)
            choose(action);
        m_pressedAction = nullptr;
        return;
    }
    // The press began on the drawing tool bar's corner and ended here.
    if (action && action->isEnabled()) {
        // A release elsewhere leaves the bar open, so the user can also let go first and then
        // click a variant.
        hide();
        choose(action);
    }
}

void CSubToolBar::choose(QAction* action)
{
    // Tested again because the action may have been disabled between press and release.
    if (action && action->isEnabled())
        action->trigger();
}
