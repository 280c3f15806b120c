/*
 * Sets up a Qt dialog that picks one existing folder, with an extra check box whose state is read
 * from the widget when asked for, with no copy kept.
 */
#include "exchange/ImportFolderPickerDialog.h"

#include "exchange/ImportBMPFileDialog.h"

#include <QCheckBox>

CImportFolderPickerDialog::CImportFolderPickerDialog(QWidget* parent) : QFileDialog(parent)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::Directory);
    setOption(QFileDialog::ShowDirsOnly);
    setAcceptMode(QFileDialog::AcceptOpen);
    m_subfoldersBox = AddFileDialogCheckBox(*this, QStringLiteral("サブフォルダも含める"), QStringLiteral("subfoldersBox"));
}

bool CImportFolderPickerDialog::GetIncludeSubfolders() const
{
    return m_subfoldersBox->isChecked();
}
