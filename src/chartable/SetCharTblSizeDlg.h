#pragma once
// "文字一覧 表示設定": the character table's display settings: cell and
// sample sizes, cell width, sample font, the eight table colours, the display
// modes and behaviour switches. The table fills the public fields before
// DoModal and applies them after OK; the dialog itself changes nothing until
// OK succeeds. A runner installed with ModalRunner<CSetCharTblSizeDlg>
// answers instead of the window (scripted callers).

#include "chartable/CharTableSettings.h"

#include <QDialog>
#include <QString>

#include <array>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class CCheckedSpinBox;

class CSetCharTblSizeDlg : public QDialog {
public:
    explicit CSetCharTblSizeDlg(QWidget* parent = nullptr);

    int DoModal();
    // Fills the controls from the fields and applies the enabling rules.
    void OnInitDialog();
    // Checks the controls; on success copies them into the fields and closes with OK.
    void OnOK();
    // "初期値に戻す": the eight colours to their defaults (only the swatches).
    void OnResetColors();

    CharTableSettings m_values;
    bool m_bNotJapanese = false; // the document's font kind is not 0: TrueType fonts are offered too
    bool m_bNotLatin = false;    // nor 1: a Latin document has no sample-font choice
    bool m_bDrawTextFileChar = false;
    QString m_strTextFileCharFileName;
    bool m_bDispVert = false;

    // The controls, for the table and the tests that drive the dialog.
    CCheckedSpinBox* fontSizeSpin() const { return m_fontSize; }
    CCheckedSpinBox* sampleSizeSpin() const { return m_sampleSize; }
    QComboBox* sampleFontCombo() const { return m_sampleFont; }
    QCheckBox* sameFrameBox() const { return m_sameFrame; }
    QCheckBox* dispOnlyCreatedBox() const { return m_dispOnlyCreated; }
    QCheckBox* textFileBox() const { return m_textFile; }
    QCheckBox* dispCodeBox() const { return m_dispCode; }
    QCheckBox* viewWhenScrollBox() const { return m_viewWhenScroll; }
    QLineEdit* textFilePathEdit() const { return m_textFilePath; }
    QPushButton* browseButton() const { return m_browse; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* resetButton() const { return m_reset; }
    QPushButton* helpButton() const { return m_help; }
    // Swatch i in the order of the colour fields: character, background,
    // open background, GSUB mark, IVS mark, separate-band sample,
    // same-band sample, open sample.
    QLabel* swatch(int i) const { return m_swatches[size_t(i)]; }
    QPushButton* colorButton(int i) const { return m_colorButtons[size_t(i)]; }
    COLORREF SwatchColor(int i) const { return m_colors[size_t(i)]; }

private:
    void BuildControls();
    QWidget* BuildSizeGroup();
    QWidget* BuildColorGroup();
    QWidget* BuildSwitchGroup();
    void FillFontList();
    void ApplyEnabling();
    void ChooseColor(int i);
    void SetSwatch(int i, COLORREF colour);
    void OnBrowse();
    void StoreColors(CharTableSettings& values) const;

    CCheckedSpinBox* m_fontSize = nullptr;
    CCheckedSpinBox* m_sampleSize = nullptr;
    QButtonGroup* m_widthType = nullptr;
    QComboBox* m_sampleFont = nullptr;
    std::array<QLabel*, 8> m_swatches{};
    std::array<QPushButton*, 8> m_colorButtons{};
    std::array<COLORREF, 8> m_colors{};
    QCheckBox* m_dispOnlyCreated = nullptr;
    QCheckBox* m_textFile = nullptr;
    QLineEdit* m_textFilePath = nullptr;
    QPushButton* m_browse = nullptr;
    QCheckBox* m_dispCode = nullptr;
    QCheckBox* m_sameFrame = nullptr;
    QCheckBox* m_sgClick = nullptr;
    QCheckBox* m_topMost = nullptr;
    QCheckBox* m_viewWhenScroll = nullptr;
    QCheckBox* m_hidesOnDeactivate = nullptr;
    QPushButton* m_reset = nullptr;
    QPushButton* m_help = nullptr;
    QPushButton* m_ok = nullptr;
};
