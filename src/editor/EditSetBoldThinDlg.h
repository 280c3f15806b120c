#pragma once
// The amount of the Edit menu's "太くする" and "細くする": a whole number from
// 1 to 9, typed or stepped. OK with anything else tells the user and keeps
// the dialog open.

#include <QDialog>

class CNumberField;

class CEditSetBoldThinDlg : public QDialog {
    Q_OBJECT
public:
    explicit CEditSetBoldThinDlg(QWidget* parent = nullptr);

    // IDOK or IDCANCEL; a runner installed for this class answers in tests.
    int DoModal();
    CNumberField* amountField() const { return m_amount; }

    int m_nValue = 1;

public slots:
    void accept() override;

private:
    CNumberField* m_amount = nullptr;
};
