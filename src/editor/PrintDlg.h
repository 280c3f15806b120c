#pragma once
// The print settings dialog: what to print, in which order, which codes and
// pages, the margins and the header and footer. One object lives with the
// main frame for the whole run, so the values last between prints; they are
// loaded when it is made and written back whenever the dialog ends, whichever
// button ended it (a cancelled dialog writes the values it started with).
// Print and preview both answer IDOK; preview sets the preview flag.

#include "editor/PrintSettings.h"

#include <QDialog>

#include <functional>

class CNumberField;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CPrintDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPrintDlg(QWidget* parent = nullptr);
    int DoModal();

    PrintSettings m_Settings;
    // Set by the caller: a gaiji font file is open, which has no JIS order.
    bool m_bGaijiMode = false;
    // The printer-setup button's action (the main frame's printer dialog).
    std::function<void()> printerSetup;

    // Controls by their ids, for the checks' focus and for tests.
    QWidget* control(int id) const;

public slots:
    void OnPrint();
    void OnPreview();
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildRangeGroup(class QVBoxLayout* layout);
    void buildMarginGroup(class QVBoxLayout* layout);
    void applyRangeEnabling();
    void applyTypeEnabling();
    bool takeControls(bool preview);

    QComboBox* m_type = nullptr;
    QComboBox* m_order = nullptr;
    QLabel* m_sizeLabel = nullptr;
    QRadioButton* m_sizes[2] = {};
    QCheckBox* m_fill = nullptr;
    QRadioButton* m_charKinds[2] = {};
    QRadioButton* m_pageKinds[2] = {};
    QLineEdit* m_staCode = nullptr;
    QLineEdit* m_endCode = nullptr;
    QLineEdit* m_staPage = nullptr;
    QLineEdit* m_endPage = nullptr;
    CNumberField* m_margins[4] = {}; // left, right, top, bottom
    QCheckBox* m_fontName = nullptr;
    QCheckBox* m_pageNumber = nullptr;
};
