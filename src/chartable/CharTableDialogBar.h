#pragma once
// The bar across the top of the character table: code kind (1212), code
// range (1214), "設定..." (1013), the menu button (1292), "別ｳｨﾝﾄﾞｳ" (1014),
// "ｻﾝﾌﾟﾙを表示" (1015) and display mode (1428), with a line under them. The
// window handles every control; hiding the range combo moves the controls
// after it left by its width and showing it moves them back.

#include <QWidget>

class QCheckBox;
class QComboBox;
class QPushButton;
class QToolButton;

class CCharTableDialogBar : public QWidget {
public:
    explicit CCharTableDialogBar(QWidget* parent);

    // The control of that id; null for another id.
    QWidget* Control(int id) const;

    QComboBox* codeKindCombo() const { return m_codeKind; }
    QComboBox* rangeCombo() const { return m_range; }
    QPushButton* settingsButton() const { return m_settings; }
    QToolButton* menuButton() const { return m_menu; }
    QCheckBox* anotherWindowBox() const { return m_anotherWindow; }
    QCheckBox* showSampleBox() const { return m_showSample; }
    QComboBox* displayModeCombo() const { return m_displayMode; }

private:
    QComboBox* m_codeKind;
    QComboBox* m_range;
    QPushButton* m_settings;
    QToolButton* m_menu;
    QCheckBox* m_anotherWindow;
    QCheckBox* m_showSample;
    QComboBox* m_displayMode;
};
