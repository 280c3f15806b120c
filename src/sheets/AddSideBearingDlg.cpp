/*
 * Asks for a left and a right side bearing, starting from m_nLeft and m_nRight and writing the
 * answers back there. The constructor leaves titles and edits empty; Prepare fills them when the
 * dialog is first run or shown, so the caller sets the public members before that.
 */
#include "sheets/AddSideBearingDlg.h"

#include "platform/MessageService.h"
#include "platform/ModalRunner.h"
#include "sheets/CharInfoLinks.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CAddSideBearingDlg::CAddSideBearingDlg(QWidget* parent)
    : QDialog(parent), m_left(new QLineEdit(this)), m_right(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("ｻｲﾄﾞﾍﾞｱﾘﾝｸﾞの追加"));
    m_left->setObjectName(QStringLiteral("left"));
    m_right->setObjectName(QStringLiteral("right"));
    auto* form = new QFormLayout(this);
    form->addRow(new QLabel(this), m_left);
    form->addRow(new QLabel(this), m_right);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("ｷｬﾝｾﾙ"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAddSideBearingDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAddSideBearingDlg::reject);
}

// Works once per dialog object. DoModal calls it and showEvent calls it again; without the flag
// the second fill would discard whatever was put into the edits in between.
void CAddSideBearingDlg::Prepare()
{
    if (m_prepared)
        return;
    m_prepared = true;
    // The titles are found by row, 0 for left and 1 for right, so the order of the constructor's
    // addRow calls matters here.
    auto* form = static_cast<QFormLayout*>(layout());
    static_cast<QLabel*>(form->itemAt(0, QFormLayout::LabelRole)->widget())->setText(m_strLeftTitle);
    static_cast<QLabel*>(form->itemAt(1, QFormLayout::LabelRole)->widget())->setText(m_strRightTitle);
    m_left->setText(QString::number(m_nLeft));
    m_right->setText(QString::number(m_nRight));
}

void CAddSideBearingDlg::showEvent(QShowEvent* event)
{
    Prepare();
    QDialog::showEvent(event);
}

int CAddSideBearingDlg::DoModal()
{
    // Needed before the runner is asked, because a runner that never shows the dialog would never
    // reach showEvent.
    Prepare();
    if (ModalRunner<CAddSideBearingDlg>::Installed())
        return ModalRunner<CAddSideBearingDlg>::Run(*this, QDialog::Rejected);
    return exec();
}

void CAddSideBearingDlg::accept()
{
    // Both edits are parsed before either result is stored, so a bad right value leaves m_nLeft as
    // it was too.
    for (QLineEdit* edit : {m_left, m_right}) {
        if (!ParsePageInteger(edit->text())) {
            KvMessageBox(QString::fromUtf8(kNotAnInteger));
            edit->setFocus();
            edit->selectAll();
            return;
        }
    }
    m_nLeft = *ParsePageInteger(m_left->text());
    m_nRight = *ParsePageInteger(m_right->text());
    QDialog::accept();
}
