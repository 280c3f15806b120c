#pragma once
// A decimal field: ASCII and full-width digits, Backspace, "." and the
// full-width full stop and hyphen-minus (U+FF0E, U+FF0D), and "-" unless the
// no-minus flag is set, which its dialog sets after construction. The
// full-width forms are made ASCII where the text is read
// (NormalizeFullWidthNumber).

#include <QLineEdit>

class CFloatEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CFloatEdit(QWidget* parent = nullptr);

    static bool Accepts(QChar c, bool noMinus);

    bool m_bNoMinus = false;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
};
