#pragma once
// "グループ番号の追加": the number of a new group, 1 to 65534.

#include <QDialog>

#include <cstdint>

class CNumericEdit;

class CAddGroupDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAddGroupDlg(QWidget* parent = nullptr);

    uint16_t m_nGroup = 0;

    int exec() override;
    void accept() override;

private:
    CNumericEdit* m_edit = nullptr;
};
