#pragma once
// The preview window's settings ("プレビューウィンドウ 設定"): always on top,
// and hidden while another program is active.

#include <QDialog>

class QCheckBox;

class CPreviewSetupDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPreviewSetupDlg(QWidget* parent = nullptr);
    void OnInitDialog();
    void accept() override;

    QCheckBox* topMostBox() const { return m_topMost; }
    QCheckBox* hidesBox() const { return m_hides; }

    bool m_bTopMost = false;
    bool m_bHidesOnDeactivate = false;

private:
    QCheckBox* m_topMost;
    QCheckBox* m_hides;
};
