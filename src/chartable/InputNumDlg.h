#pragma once
// "数値入力": two integers, the X and Y coordinates of a point. The caller
// presets m_nX and m_nY and reads them after OK; a field that holds no
// integer tells the user and keeps the dialog open.

#include <QDialog>

class CNumericEdit;

class CInputNumDlg : public QDialog {
    Q_OBJECT
public:
    explicit CInputNumDlg(QWidget* parent = nullptr);

    // IDOK or IDCANCEL; a runner installed for this class answers in tests.
    int DoModal();
    CNumericEdit* xField() const { return m_xField; }
    CNumericEdit* yField() const { return m_yField; }

    int m_nX = 0;
    int m_nY = 0;

public slots:
    void accept() override;

private:
    CNumericEdit* m_xField = nullptr;
    CNumericEdit* m_yField = nullptr;
};
