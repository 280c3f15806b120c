#pragma once
// Edits one guide line by numbers: its offset (-3000..3000 font units), its
// angle (-45..45 degrees), whether it shows its dimension, and its normal and
// locked colours. The caller sets the members from the guide line, runs
// DoModal and on IDOK writes them back; the locked flag is not touched.
// An angle the user did not touch keeps its full precision, since the
// field shows only two decimals.

#include <QColor>
#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>

class CColorStatic;
class CFloatEdit;
class CFloatSpinButtonCtrl;
class CNumberField;
class QCheckBox;
class QLabel;


class CGuideLinePropertyDlg : public QDialog {
    Q_OBJECT
public:
    explicit CGuideLinePropertyDlg(QWidget* parent = nullptr);
    int DoModal();

    bool m_bVertical = false;
    uint32_t m_NormalColour = 0xFF0000; // 0x00BBGGRR
    uint32_t m_LockedColour = 0xFF8000;
    int m_nOffset = 0;
    double m_dAngle = 0;
    bool m_bShowDimension = false;
    int m_nButtonSizeKind = 0;

    // Asks for a colour starting from the given one; nullopt when cancelled.
    // The system colour dialog unless replaced (tests answer here).
    std::function<std::optional<QColor>(const QColor&)> chooseColour;

    CNumberField* offsetField() const { return m_offset; }
    CFloatEdit* angleField() const { return m_angle; }
    QCheckBox* dimensionCheck() const { return m_dimension; }
    QLabel* picture() const { return m_picture; }
    CColorStatic* normalSwatch() const { return m_normalSwatch; }

public slots:
    void accept() override;
    void ChooseNormalColour();
    void ChooseLockedColour();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void chooseInto(uint32_t& colour, CColorStatic* swatch);

    CNumberField* m_offset = nullptr;
    CFloatEdit* m_angle = nullptr;
    CFloatSpinButtonCtrl* m_angleSpin = nullptr;
    QCheckBox* m_dimension = nullptr;
    CColorStatic* m_normalSwatch = nullptr;
    CColorStatic* m_lockedSwatch = nullptr;
    QLabel* m_picture = nullptr;
    QString m_angleTextAtStart;
    bool m_bAngleRetyped = false;
};
