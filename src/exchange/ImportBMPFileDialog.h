#pragma once
// The bitmap-import file dialog: the program's own file dialog (the
// desktop's can't take the extra control) with the check box
// "自動で実行する(&A)", which traces the image into the glyph at once instead of
// opening it in a bitmap window. The box starts from the member and every
// click stores its state back; the caller reads the member after OK.

#include <QFileDialog>

class QCheckBox;

class CImportBMPFileDialog : public QFileDialog {
    Q_OBJECT
public:
    CImportBMPFileDialog(bool autoRun, QWidget* parent = nullptr);

    QCheckBox* autoBox() const { return m_autoBox; }

    bool m_bAuto = false;

private:
    QCheckBox* m_autoBox = nullptr;
};

// Adds a check box under the file dialog's own controls.
QCheckBox* AddFileDialogCheckBox(QFileDialog& dialog, const QString& text, const QString& objectName);
