#pragma once
// "反転と回転": flip left-right (0), flip top-bottom (1) or rotate (2) by
// 90° (0), 180° (1) or 270° (2). The angle choices are open only for a
// rotation. The paint view opens it with operation 0 and angle 0.

#include <QDialog>

class QRadioButton;

class CBmpRotateDlg : public QDialog {
    Q_OBJECT
public:
    explicit CBmpRotateDlg(QWidget* parent = nullptr);

    int DoModal();
    void OnInitDialog();
    QRadioButton* operationRadio(int index) const { return m_operations[index]; }
    QRadioButton* angleRadio(int index) const { return m_angles[index]; }

    int m_nOperation = -1;
    int m_nAngle = -1;

public slots:
    void accept() override;

private:
    void ReadBackAndEnable();
    QRadioButton* m_operations[3] = {};
    QRadioButton* m_angles[3] = {};
};
