#pragma once
// The tracing options of the bitmap window ("オプション"): how many control
// points a curve gets, where straight ends and curved begins, how the image
// is scaled into the glyph, the wallpaper, noise removal and the median
// filter. The caller sets the members, runs DoModal and reads them after OK;
// a field out of range tells the user and keeps the dialog open.

#include <QDialog>

class CFloatSpinButtonCtrl;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class QSlider;

class CBmpOptionDlg : public QDialog {
    Q_OBJECT
public:
    explicit CBmpOptionDlg(QWidget* parent = nullptr);

    int DoModal();
    // Puts the members into the controls, as the dialog opens.
    void OnInitDialog();
    // "初期設定(&I)": the defaults into the controls.
    void OnDefaults();

    // Controls by their ids, for the callers' tests.
    QWidget* control(int id) const;

    int m_nFitKind = -1;
    int m_bWallpaper = 0;
    int m_bDeleteNoise = 0;
    int m_nNoiseArea = 0;
    int m_bMedianFilter = 0;
    unsigned m_nMedianSize = 0;
    int m_nControlPoints = 0;
    int m_nLineLimit = 0;

public slots:
    void accept() override;

private:
    void UpdateEnabling();
    bool Refuse(QLineEdit* field, const QString& message);

    QSlider* m_controlSlider = nullptr;
    QSlider* m_lineSlider = nullptr;
    QLineEdit* m_controlShown = nullptr;
    QLineEdit* m_lineShown = nullptr;
    QRadioButton* m_fitKinds[3] = {};
    QCheckBox* m_wallpaper = nullptr;
    QCheckBox* m_deleteNoise = nullptr;
    QWidget* m_noiseLabel = nullptr;
    QLineEdit* m_noiseArea = nullptr;
    QCheckBox* m_medianFilter = nullptr;
    QWidget* m_medianLabel = nullptr;
    QLineEdit* m_medianSize = nullptr;
    CFloatSpinButtonCtrl* m_noiseSpin = nullptr;
    CFloatSpinButtonCtrl* m_medianSpin = nullptr;
};
