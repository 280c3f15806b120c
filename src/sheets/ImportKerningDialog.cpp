/*
 * Sets up Qt's open-file dialog for one existing file, adds the append box below its rows, and
 * keeps the box and m_bAppend in step: exec copies the flag into the box, and the toggled signal
 * copies it back.
 */
#include "sheets/ImportKerningDialog.h"

#include <QCheckBox>
#include <QGridLayout>

void SetKerningListFilters(QFileDialog& dialog)
{
    dialog.setNameFilters({QStringLiteral("CSVファイル (*.csv)"), QStringLiteral("すべてのファイル (*)")});
    dialog.setDefaultSuffix(QStringLiteral("csv"));
}

CImportKerningDialog::CImportKerningDialog(QWidget* parent) : QFileDialog(parent)
{
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    SetKerningListFilters(*this);
    m_appendCheck = new QCheckBox(QStringLiteral("追加でインポートする(&A)"), this);
    m_appendCheck->setObjectName(QStringLiteral("1395"));
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(m_appendCheck, grid->rowCount(), 0, 1, grid->columnCount());
    connect(m_appendCheck, &QCheckBox::toggled, this, [this](bool on) { m_bAppend = on; });
}

int CImportKerningDialog::exec()
{
    // Lets a value put into m_bAppend after construction show in the box.
    m_appendCheck->setChecked(m_bAppend);
    return QFileDialog::exec();
}
