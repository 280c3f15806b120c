/*
 * Makes the view tool bar's special buttons and keeps its zoom controls in step with the active
 * glyph view. createButtonAction remembers the slider, combo box and menus it makes; the other
 * methods reach them through those pointers and skip a control that was not made. Percentages are
 * shown only while m_em is above 0.
 */
#include "app/ViewToolBar.h"

#include "app/BarButtonTable.h"
#include "app/MeterStatusBar.h"
#include "app/SliderButton.h"
#include "app/ZoomComboButton.h"
#include "app/ZoomControls.h"

#include <QMenu>

namespace {
const QString kCharacterMenuTitle = QStringLiteral("表示文字選択");
}

CViewToolBar::CViewToolBar(QWidget* parent) : QToolBar(parent) {}

QAction* CViewToolBar::createButtonAction(int command, QObject* parent)
{
    if (command == kZoomSliderCommand) {
        m_slider = new CSliderButton(command, parent);
        m_slider->SetRange(0, kZoomSliderMax);
        return m_slider;
    }
    if (command == kZoomComboCommand) {
        m_combo = new CToolBarComboBoxButton(command, parent);
        return m_combo;
    }
    auto* action = new QAction(parent);
    action->setData(command);
    if (command == kOtherCharNewWindowCommand || command == kOtherCharSameWindowCommand) {
        // The bar's parent widget owns the menu, as setMenu does not take ownership.
        auto* menu = new QMenu(kCharacterMenuTitle, parentWidget());
        action->setMenu(menu);
        // The action stands for the menu, whose title is the action's text.
        action->setText(kCharacterMenuTitle);
        (command == kOtherCharNewWindowCommand ? m_otherCharNewWindow : m_otherCharSameWindow) = menu;
    }
    return action;
}

QMenu* CViewToolBar::characterMenu(int command) const
{
    if (command == kOtherCharNewWindowCommand)
        return m_otherCharNewWindow;
    if (command == kOtherCharSameWindowCommand)
        return m_otherCharSameWindow;
    return nullptr;
}

void CViewToolBar::ClearZoomCombos()
{
    if (m_combo)
        m_combo->clearItems();
}

void CViewToolBar::SyncZoomSlider(int percent)
{
    if (m_em <= 0 || !m_slider || percent == m_lastSyncedPercent)
        return;
    // Remembers the percentage, not the slider's position: while it stays at 100, repeated updates
    // do not move the slider back. setFontUnitsPerEm resets it to -1, so the same percentage is
    // converted again with the new em.
    m_lastSyncedPercent = percent;
    m_slider->SetPosByCommand(ZoomPercentToSliderPosition(percent, m_em));
}

void CViewToolBar::UpdateZoomControls(std::optional<double> glyphViewScale, CMeterStatusBar* statusBar)
{
    if (m_em <= 0)
        return;
    // Done before the scale is tested, so the lists are filled even when no glyph view is active.
    if (m_combo)
        m_combo->fillEmptyLists(m_em);
    if (!glyphViewScale)
        return;
    const int percent = ZoomPercentOfScale(*glyphViewScale);
    if (m_combo)
        m_combo->showPercent(percent);
    SyncZoomSlider(percent);
    if (statusBar)
        statusBar->SetZoomPercent(percent);
}
