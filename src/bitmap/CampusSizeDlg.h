#pragma once
// "キャンパスのサイズ": the new width and height of the image, each a whole
// number from 1 to 10000, with a spin button beside each field. The paint
// view opens it with the image's current size.

#include <QDialog>
#include <QString>

#include <cstdint>

class QLineEdit;
class QSpinBox;

// Empty when the text is a side length from 1 to 10000, else the message.
QString CanvasSideMessage(const QString& text);

class CCampusSizeDlg : public QDialog {
    Q_OBJECT
public:
    explicit CCampusSizeDlg(QWidget* parent = nullptr);

    int DoModal();
    void OnInitDialog();
    QLineEdit* widthField() const { return m_fields[0]; }
    QLineEdit* heightField() const { return m_fields[1]; }
    QSpinBox* widthSpin() const { return m_spins[0]; }
    QSpinBox* heightSpin() const { return m_spins[1]; }

    uint32_t m_nWidth = 0;
    uint32_t m_nHeight = 0;

public slots:
    void accept() override;

private:
    QLineEdit* m_fields[2] = {};
    QSpinBox* m_spins[2] = {};
};
