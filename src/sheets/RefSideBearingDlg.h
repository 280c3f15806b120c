#pragma once
// "ｻｲﾄﾞﾍﾞｱﾘﾝｸﾞ": the list of favourite side-bearing pairs, read from a file
// in the user data folder, where the user adds, deletes and picks a pair.
// Changes are written back on OK; Cancel drops them.

#include <QDialog>
#include <QString>

class QLabel;
class QListWidget;

class CRefSideBearingDlg : public QDialog {
public:
    explicit CRefSideBearingDlg(QWidget* parent = nullptr);

    int DoModal();
    void accept() override;
    void OnAdd();
    void OnDelete();

    // Set by the caller before the dialog runs.
    QString m_strFileName;
    QString m_strLeftTitle;
    QString m_strRightTitle;
    // The pair chosen by OK.
    int m_nLeft = 0;
    int m_nRight = 0;

    QListWidget* list() const { return m_list; }
    bool IsChanged() const { return m_bChanged; }

private:
    void showEvent(QShowEvent* event) override;
    void Prepare();
    void Save() const;

    bool m_bChanged = false;
    bool m_prepared = false;
    QString m_strPath;
    QListWidget* m_list = nullptr;
    QLabel* m_leftTitle = nullptr;
    QLabel* m_rightTitle = nullptr;
};
