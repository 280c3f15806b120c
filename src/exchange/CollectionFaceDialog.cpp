/*
 * Asks the user to pick one face of a font collection from a list of names. The caller sets
 * m_Collection and m_File first and then calls DoModal, which fills the list, runs the dialog and
 * stores the chosen row in m_nFontNumber.
 */
#include "exchange/CollectionFaceDialog.h"

#include "formats/CollectionFaceNames.h"
#include "platform/MessageService.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CFontNumberDlg::CFontNumberDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("フォントの指定"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("選択されたファイルは、複数のフォントが含まれています。\nフォントを指定してください。"), this));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("fontList"));
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

bool CFontNumberDlg::OnInitDialog()
{
    m_list->clear();
    const std::optional<QStringList> names = ReadCollectionFaceNames(m_Collection, m_File);
    if (!names) {
        KvMessageBox(QStringLiteral("ファイルが壊れている可能性があります。"));
        return false;
    }
    m_list->addItems(*names);
    // Preselecting row 0 lets an immediate OK yield face 0; with an empty list currentRow() stays
    // -1.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    return true;
}

int CFontNumberDlg::DoModal()
{
    // The list is filled before exec(), so after the damage message the dialog never appears and
    // m_nFontNumber keeps its value.
    if (!OnInitDialog())
        return IDCANCEL;
    if (exec() != QDialog::Accepted)
        return IDCANCEL;
    m_nFontNumber = m_list->currentRow();
    return IDOK;
}
