#pragma once
// The folder picker of the folder import: the program's own folder dialog
// with the check box "サブフォルダも含める", clear at each opening.

#include <QFileDialog>

class QCheckBox;

class CImportFolderPickerDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit CImportFolderPickerDialog(QWidget* parent = nullptr);

    bool GetIncludeSubfolders() const;
    QCheckBox* subfoldersBox() const { return m_subfoldersBox; }

private:
    QCheckBox* m_subfoldersBox = nullptr;
};
