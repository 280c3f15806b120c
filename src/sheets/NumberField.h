#pragma once
// An integer field as the metrics pages have it: an edit the user types
// into, with a spin button beside it that steps within its own range. The
// edit takes any text, so that leaving the page can name what is wrong.

#include <QWidget>

#include <optional>

class QLineEdit;
class QSpinBox;

class CNumberField : public QWidget {
    Q_OBJECT
public:
    // The edit is named after control, the spin button after spinControl.
    CNumberField(int control, int spinControl, QWidget* parent = nullptr);

    QLineEdit* Edit() const { return m_edit; }
    QSpinBox* Spin() const { return m_spin; }
    void SetSpinRange(int min, int max);
    void SetValue(int value);
    void SetReadOnly(bool readOnly);

    // The value when the text is an integer from min to max; otherwise the
    // user is told, the edit takes the focus and nullopt is returned.
    std::optional<int> Read(int min, int max) const;
    // Read, but a value the field was given (SetValue) and still shows is
    // taken as it is, in the range or not: the range limits what the user
    // types, not what a font holds.
    std::optional<int> ReadTyped(int min, int max) const;
    // The same without telling anyone: the message, or an empty text when valid.
    static QString RangeMessage(const QString& text, int min, int max);

protected:
    // Up and Down in the edit step the value as the arrows do, within their
    // range; a read-only field does not move.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit = nullptr;
    QSpinBox* m_spin = nullptr;
    std::optional<int> m_given;
};
