/*
 * Asks for one group number and gives it back in m_nGroup. The same member supplies the number
 * shown at the start: exec copies it into the edit, so the caller sets it first, and it stays
 * unchanged until a valid entry is accepted.
 */
#include "sheets/AddGroupDlg.h"

#include "platform/MessageService.h"
#include "platform/NumericEdit.h"
#include "sheets/CharKerningWork.h"
#include "sheets/KerningGroupTable.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

CAddGroupDlg::CAddGroupDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("グループ番号の追加"));
    auto* form = new QFormLayout(this);
    m_edit = new CNumericEdit(this);
    m_edit->setObjectName(QStringLiteral("1419"));
    m_edit->m_bUnsigned = true;
    form->addRow(QStringLiteral("グループ番号(&N):"), m_edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAddGroupDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAddGroupDlg::reject);
}

int CAddGroupDlg::exec()
{
    m_edit->setText(QString::number(m_nGroup));
    return QDialog::exec();
}

void CAddGroupDlg::accept()
{
    // An empty edit gets its own message before the text is read as a number.
    if (m_edit->text().isEmpty()) {
        KvMessageBox(QStringLiteral("グループ番号を入力してください。"));
        return;
    }
    // The range is checked on the wide value, before the cast: 65537 cast to uint16_t would be 1
    // and look like a valid group.
    const long long number = ReadDecimalValue(m_edit->text());
    if (number < kFirstGroupNumber || number > kLastGroupNumber) {
        KvMessageBox(QStringLiteral("%1 から %2 までの整数を入力してください。").arg(kFirstGroupNumber).arg(kLastGroupNumber));
        m_edit->setFocus();
        return;
    }
    m_nGroup = uint16_t(number);
    QDialog::accept();
}
