#pragma once
// The related-character window's one-row bar: code order, settings, the
// menu button and the two check boxes.

#include <QWidget>

class QCheckBox;
class QComboBox;
class QPushButton;

class CBushuRelationshipDialogBar : public QWidget {
public:
    explicit CBushuRelationshipDialogBar(QWidget* parent);

    QComboBox* m_order = nullptr;       // "シフトJIS", "Unicode"
    QPushButton* m_setup = nullptr;     // "設定..."
    QPushButton* m_menuButton = nullptr;
    QCheckBox* m_newWindow = nullptr;   // "別ウィンドウ"
    QCheckBox* m_dispSample = nullptr;  // "サンプルを表示"
};
