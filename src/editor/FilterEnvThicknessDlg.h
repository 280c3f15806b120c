#pragma once
// The settings of the thickness filter: the change in x and in y (-100..100),
// each a signed edit with a slider that follow each other, whether to resize
// by the growth afterwards and whether to show the dialog each time the
// filter runs. Opened to run the filter, its caption becomes "太さ変更".

#include "model/FilterSettings.h"

#include <QDialog>

class CNumericEdit;
class QCheckBox;
class QSlider;

class CFilterEnvThicknessDlg : public QDialog {
    Q_OBJECT
public:
    CFilterEnvThicknessDlg(const ThicknessFilterSettings& settings, bool run, QWidget* parent = nullptr);

    // IDOK or IDCANCEL; a runner installed for this class answers in tests.
    int DoModal();

    QSlider* slider(int axis) const { return m_sliders[axis]; }
    CNumericEdit* edit(int axis) const { return m_edits[axis]; }
    QCheckBox* resizeBox() const { return m_resize; }
    QCheckBox* showWhenDoBox() const { return m_showWhenDo; }

    // The values as the dialog holds them; read after OK.
    ThicknessFilterSettings m_Settings;

public slots:
    void accept() override;

private:
    void OnEditChanged(int axis);
    void OnSliderMoved(int axis, int value);
    int& Member(int axis) { return axis == 0 ? m_Settings.valueX : m_Settings.valueY; }

    QSlider* m_sliders[2] = {};
    CNumericEdit* m_edits[2] = {};
    QCheckBox* m_resize = nullptr;
    QCheckBox* m_showWhenDo = nullptr;
};
