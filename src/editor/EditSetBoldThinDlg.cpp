/*
 * Asks for one amount from 1 to 9 and keeps it in m_nValue. DoModal loads the field from that
 * member, and accept writes it back only after a valid read, so a cancelled dialog leaves the
 * earlier value in place.
 */
#include "editor/EditSetBoldThinDlg.h"

#include "bitmap/BmpDialogChecks.h"
#include "platform/BuddyLabel.h"
#include "platform/HelpTopics.h"
#include "platform/MessageService.h"
#include "platform/ModalRunner.h"
#include "sheets/NumberField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CEditSetBoldThinDlg::CEditSetBoldThinDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("太くする／細くするの設定"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_amount = new CNumberField(1431, 1432, this);
    m_amount->SetSpinRange(1, 9);
    auto* label = new QLabel(QStringLiteral("変化量(&V)："), this);
    SetLabelBuddy(label, m_amount);
    row->addWidget(label);
    row->addWidget(m_amount);
    layout->addLayout(row);
    AddDialogButtons(*this, *layout, HelpContext::kBoldThin);
}

int CEditSetBoldThinDlg::DoModal()
{
    m_amount->SetValue(m_nValue);
    // An installed runner takes the place of exec and supplies the result itself.
    if (ModalRunner<CEditSetBoldThinDlg>::Installed())
        return ModalRunner<CEditSetBoldThinDlg>::Run(*this, IDCANCEL);
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CEditSetBoldThinDlg::accept()
{
    // The spin range and this check use the same limits, so change them together. Returning
    // without calling QDialog::accept keeps the dialog open for a correction.
    const std::optional<int> value = m_amount->Read(1, 9);
    if (!value)
        return;
    m_nValue = *value;
    QDialog::accept();
}
