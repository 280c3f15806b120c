#pragma once
// The up and down arrows beside a decimal field. The field's text is the
// only state: every step reads it (full-width digits made ASCII, text that is
// no number read as 0), moves it by 0.1 (by 1 in integer mode, truncated
// toward zero), keeps it inside the range and writes it back ("%0.1f" or
// "%d"). The control never keeps a position of its own.

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QToolButton;

class CFloatSpinButtonCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CFloatSpinButtonCtrl(QWidget* parent = nullptr);

    void SetBuddy(QLineEdit* buddy);
    QLineEdit* GetBuddy() const { return m_buddy; }
    // The range as two signed 16-bit values.
    void SetRange(int lower, int upper);

    // One step: up for a positive delta, down for 0 or a negative one.
    void Step(int delta);
    // The buddy text after one step from `text`.
    static QString SteppedText(const QString& text, int delta, int lower, int upper, bool integerMode);

    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

    bool m_bIntegerMode = false;

private:
    QPointer<QLineEdit> m_buddy;
    int16_t m_lower = 0;
    int16_t m_upper = 100;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
};
