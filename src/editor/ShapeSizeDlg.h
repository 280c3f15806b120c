#pragma once
// The size dialog of the rectangle and ellipse tools: a width and a height,
// each a whole number from 1 to 9999. The caller presets both members (the
// view uses 100 × 100) and reads them after OK; OK with a value out of range
// tells the user and keeps the dialog open on that field.

#include <QDialog>

#include <optional>

class CNumericEdit;

class CShapeSizeDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr unsigned kMinSize = 1;
    static constexpr unsigned kMaxSize = 9999;

    // The value of a field's text; nullopt when it is no whole number in range.
    static std::optional<unsigned> ParseSize(const QString& text);
    static QString RangeMessage();
    // What OK tells the user about a field's text: the positive-integer
    // message when it is no number, the range message when it is one out of
    // range, nothing when it is valid.
    static QString FieldMessage(const QString& text);

    int DoModal();

    CNumericEdit* widthField() const { return m_widthField; }
    CNumericEdit* heightField() const { return m_heightField; }

    unsigned m_nWidth = 0;
    unsigned m_nHeight = 0;
    // Alt was held when OK was pressed: the shape is centred on the click.
    bool m_bAltAtOk = false;

public slots:
    void accept() override;

protected:
    CShapeSizeDlg(const QString& title, unsigned helpContext, QWidget* parent);
    void showEvent(QShowEvent* event) override;

private:
    CNumericEdit* m_widthField = nullptr;
    CNumericEdit* m_heightField = nullptr;
};
