#pragma once
// "関連文字一覧 表示設定": sizes and switches of the related-character window.
// OK checks both sizes before the dialog closes.

#include "chartable/BushuRelationshipSettings.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

class CBushuRelationshipSetupDlg : public QDialog {
public:
    explicit CBushuRelationshipSetupDlg(const BushuRelationshipSettings& settings, QWidget* parent = nullptr);

    // The values as edited; valid after accept().
    BushuRelationshipSettings Values() const { return m_values; }

    QLineEdit* m_fontSize = nullptr;
    QLineEdit* m_sampleSize = nullptr;

    void accept() override;

private:
    QCheckBox* AddCheck(const QString& text, bool checked);

    BushuRelationshipSettings m_values;
    QCheckBox* m_onlyCreated = nullptr;
    QCheckBox* m_dispCode = nullptr;
    QCheckBox* m_singleClick = nullptr;
    QCheckBox* m_topMost = nullptr;
    QCheckBox* m_hides = nullptr;
};
