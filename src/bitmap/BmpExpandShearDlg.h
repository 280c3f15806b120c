#pragma once
// "伸縮と傾き": the stretch (percent) and skew (degrees) of the whole image,
// each way. The paint view opens it with 100, 100, 0, 0.

#include <QDialog>

class QLineEdit;

class CBmpExpandShearDlg : public QDialog {
    Q_OBJECT
public:
    explicit CBmpExpandShearDlg(QWidget* parent = nullptr);

    int DoModal();
    void OnInitDialog();
    QLineEdit* field(int index) const { return m_fields[index]; }

    int m_nExpandHorizontal = 0;
    int m_nExpandVertical = 0;
    int m_nShearHorizontal = 0;
    int m_nShearVertical = 0;

public slots:
    void accept() override;

private:
    int* Member(int index);
    QLineEdit* m_fields[4] = {};
};
