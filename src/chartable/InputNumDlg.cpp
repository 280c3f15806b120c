/*
 * DoModal copies m_nX and m_nY into two edit fields and shows the dialog; accept() parses the
 * fields back and closes it only when both hold integers.
 */
#include "chartable/InputNumDlg.h"

#include "bitmap/BmpDialogChecks.h"
#include "platform/HelpTopics.h"
#include "platform/MessageService.h"
#include "platform/ModalRunner.h"
#include "platform/NumericEdit.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

CInputNumDlg::CInputNumDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("数値入力"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("座標"), this);
    auto* form = new QFormLayout(group);
    m_xField = new CNumericEdit(group);
    m_xField->setObjectName(QStringLiteral("1130"));
    m_yField = new CNumericEdit(group);
    m_yField->setObjectName(QStringLiteral("1132"));
    form->addRow(QStringLiteral("&X："), m_xField);
    form->addRow(QStringLiteral("&Y："), m_yField);
    layout->addWidget(group);
    AddDialogButtons(*this, *layout, HelpContext::kInputNum);
}

int CInputNumDlg::DoModal()
{
    // The fields are filled before the runner check, so an installed runner sees the presets too.
    m_xField->setText(QString::number(m_nX));
    m_yField->setText(QString::number(m_nY));
    if (ModalRunner<CInputNumDlg>::Installed())
        return ModalRunner<CInputNumDlg>::Run(*this, IDCANCEL);
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CInputNumDlg::accept()
{
    int values[2] = {};
    CNumericEdit* fields[2] = {m_xField, m_yField};
    for (int i = 0; i < 2; ++i) {
        bool ok = false;
        // toInt() also fails on empty text and on numbers outside the range of int.
        values[i] = fields[i]->text().trimmed().toInt(&ok);
        if (!ok) {
            KvMessageBox(QStringLiteral("整数を入力してください。"), MB_ICONWARNING);
            fields[i]->setFocus();
            fields[i]->selectAll();
            return;
        }
    }
    // Both members are written only after both fields have parsed: with 12 and 3.5 the second
    // fails and m_nX keeps its old value.
    m_nX = values[0];
    m_nY = values[1];
    QDialog::accept();
}
