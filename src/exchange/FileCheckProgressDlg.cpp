/*
 * Shows a percentage, a CID counter and a bar for a running check. FileCheckProgress holds the
 * numbers and makes the texts, and the labels show what it returns. Create starts a run by
 * clearing what the previous one left, and SetProgress then moves the display along.
 */
#include "exchange/FileCheckProgressDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

CValidateProgressDlg::CValidateProgressDlg(QWidget* owner) : QDialog(owner), m_owner(owner)
{
    setWindowTitle(QStringLiteral("チェック中"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("チェック中です。編集操作しないで、終了まで待ってください。"), this));
    auto* row = new QHBoxLayout;
    m_percent = new QLabel(m_progress.PercentText(), this);
    m_counter = new QLabel(m_progress.CounterText(), this);
    row->addWidget(m_percent);
    row->addWidget(new QLabel(QStringLiteral("CID："), this));
    row->addWidget(m_counter);
    layout->addLayout(row);
    m_bar = new QProgressBar(this);
    layout->addWidget(m_bar);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* cancel = buttons->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &CValidateProgressDlg::reject);
}

bool CValidateProgressDlg::Create()
{
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_progress = FileCheckProgress();
    m_percent->setText(m_progress.PercentText());
    m_counter->setText(m_progress.CounterText());
    show();
    return true;
}

void CValidateProgressDlg::SetProgress(int counter, int percentage)
{
    // The counter is refreshed on each call, but the bar and the percentage only when
    // FileCheckProgress reports a move.
    const bool moved = m_progress.SetProgress(counter, percentage);
    m_counter->setText(m_progress.CounterText());
    if (!moved)
        return;
    m_bar->setValue(percentage);
    m_percent->setText(m_progress.PercentText());
}

// QDialog::reject is not called, so the window stays open; without an owner the press does
// nothing.
void CValidateProgressDlg::reject()
{
    if (m_owner)
        emit cancelRequested();
}
