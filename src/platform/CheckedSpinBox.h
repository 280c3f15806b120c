#pragma once
// A spin box whose number is checked when its dialog takes it, as a typed
// edit with a spin button is: the arrows step within the range, but a number
// typed outside it stays in the box (a plain spin box puts its last value
// back without a word), so that OK can name the range and leave the box to
// mend.

#include <QSpinBox>

#include <optional>

class CCheckedSpinBox : public QSpinBox {
public:
    explicit CCheckedSpinBox(QWidget* parent = nullptr);

    // The range the value must lie in; the box itself takes any number typed.
    void SetCheckedRange(int min, int max);
    int CheckedMinimum() const { return m_min; }
    int CheckedMaximum() const { return m_max; }

    // The value when it lies in the range; otherwise the user is told
    // ("%1 から %2 までの整数を入力してください。"), the box takes the focus
    // with its text selected and nullopt is returned.
    std::optional<int> Read();

protected:
    void stepBy(int steps) override;
    StepEnabled stepEnabled() const override;

private:
    int m_min = 0;
    int m_max = 99;
};
