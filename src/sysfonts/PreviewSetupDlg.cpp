/*
 * Edits two flags of the preview window through two checkboxes. The caller sets the public flags,
 * calls OnInitDialog to show them, runs the dialog and reads them back; within the dialog only
 * accept writes them, so cancelling leaves them unchanged.
 */
#include "sysfonts/PreviewSetupDlg.h"

#include "platform/HelpTopics.h"
#include "platform/HelpViewer.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

CPreviewSetupDlg::CPreviewSetupDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("プレビューウィンドウ 設定"));
    m_topMost = new QCheckBox(QStringLiteral("常に手前に表示(&M)"));
    m_hides = new QCheckBox(QStringLiteral("プログラムがアクティブでない時は表示しない(&H)"));
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    AddHelpButton(*box, HelpContext::kPreviewSetup);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_topMost);
    layout->addWidget(m_hides);
    layout->addWidget(box);
}

void CPreviewSetupDlg::OnInitDialog()
{
    m_topMost->setChecked(m_bTopMost);
    m_hides->setChecked(m_bHidesOnDeactivate);
}

// The flags are stored before the base class ends the dialog, so that they are current when
// accepted is signalled.
void CPreviewSetupDlg::accept()
{
    m_bTopMost = m_topMost->isChecked();
    m_bHidesOnDeactivate = m_hides->isChecked();
    QDialog::accept();
}
