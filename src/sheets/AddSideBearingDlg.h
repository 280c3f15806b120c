#pragma once
// "ｻｲﾄﾞﾍﾞｱﾘﾝｸﾞの追加": asks for one pair of left and right side bearings,
// under the column titles the caller gives.

#include <QDialog>
#include <QString>

class QLineEdit;

class CAddSideBearingDlg : public QDialog {
public:
    explicit CAddSideBearingDlg(QWidget* parent = nullptr);

    int DoModal();
    void accept() override;

    int m_nLeft = 0;
    int m_nRight = 0;
    QString m_strLeftTitle;
    QString m_strRightTitle;

    QLineEdit* leftEdit() const { return m_left; }
    QLineEdit* rightEdit() const { return m_right; }

private:
    void showEvent(QShowEvent* event) override;
    void Prepare();

    QLineEdit* m_left = nullptr;
    QLineEdit* m_right = nullptr;
    bool m_prepared = false;
};
