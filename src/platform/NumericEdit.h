#pragma once
// An integer field: digits and Backspace, and the signs "-" and "+" unless
// the unsigned flag is set, which its dialog sets after construction.

#include <QLineEdit>

class CNumericEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CNumericEdit(QWidget* parent = nullptr);

    static bool Accepts(QChar c, bool unsignedOnly);

    bool m_bUnsigned = false;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
};
