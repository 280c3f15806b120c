#pragma once
// The view tool bar: character navigation (two buttons with a menu of
// recently shown characters), zoom buttons, the zoom slider and combo box,
// and the display switches.

#include <QToolBar>

#include <optional>

class CMeterStatusBar;
class CSliderButton;
class CToolBarComboBoxButton;
class QMenu;

class CViewToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit CViewToolBar(QWidget* parent);

    // Makes the action that stands for a button of this bar: the slider, the
    // combo box, a menu button, or a plain action.
    QAction* createButtonAction(int command, QObject* parent);

    CSliderButton* zoomSlider() const { return m_slider; }
    CToolBarComboBoxButton* zoomCombo() const { return m_combo; }
    // The "表示文字選択" menu of 32778 or 32777, which the frame fills when it opens.
    QMenu* characterMenu(int command) const;

    // The open font's units per em; 0 while no font is open.
    void setFontUnitsPerEm(int em)
    {
        m_em = em;
        m_lastSyncedPercent = -1;
    }
    // Empties the zoom lists so that they are filled again for a new font.
    void ClearZoomCombos();
    // Brings the slider to a percentage, unless it already shows it.
    void SyncZoomSlider(int percent);
    // The periodic update: fills empty zoom lists and, when a glyph view is
    // active (its scale given), shows its percentage in the combo box, the
    // slider and the status bar.
    void UpdateZoomControls(std::optional<double> glyphViewScale, CMeterStatusBar* statusBar);

private:
    CSliderButton* m_slider = nullptr;
    CToolBarComboBoxButton* m_combo = nullptr;
    QMenu* m_otherCharNewWindow = nullptr;
    QMenu* m_otherCharSameWindow = nullptr;
    int m_em = 0;
    int m_lastSyncedPercent = -1;
};
