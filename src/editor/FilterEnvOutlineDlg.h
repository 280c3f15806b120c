#pragma once
// The settings of the hollow filter: the band width (1..100), whether to
// shrink by the growth afterwards and whether to show the dialog each time
// the filter runs. Opened to run the filter, its caption becomes "袋文字".

#include "model/FilterSettings.h"

#include <QDialog>

class CNumberField;
class QCheckBox;

class CFilterEnvOutlineDlg : public QDialog {
    Q_OBJECT
public:
    CFilterEnvOutlineDlg(const HollowFilterSettings& settings, bool run, QWidget* parent = nullptr);

    // IDOK or IDCANCEL; a runner installed for this class answers in tests.
    int DoModal();

    CNumberField* widthField() const { return m_width; }
    QCheckBox* resizeBox() const { return m_resize; }
    QCheckBox* showWhenDoBox() const { return m_showWhenDo; }

    // The values as the dialog holds them; read after OK.
    HollowFilterSettings m_Settings;

public slots:
    void accept() override;

private:
    CNumberField* m_width = nullptr;
    QCheckBox* m_resize = nullptr;
    QCheckBox* m_showWhenDo = nullptr;
};
