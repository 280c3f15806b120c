/*
 * Shows a job's progress in a modeless window and passes on the user's wish to cancel. Create
 * resets the display and shows the window, and SetProgress then updates it, with FileCheckProgress
 * deciding whether the percentage has moved. The cancel button and the close box both end in
 * reject, which only posts a message to the owner, so the window stays open.
 */
#include "exchange/DlgProgress.h"

#include "exchange/CopyAnimation.h"
#include "platform/Messages.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

CDlgProgress::CDlgProgress(QWidget* owner) : QDialog(owner), m_owner(owner)
{
    setWindowTitle(QStringLiteral("コピーしています . . ."));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    m_animation = new CCopyAnimation(this);
    layout->addWidget(m_animation);
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(false);
    layout->addWidget(m_bar);

    auto* row = new QGridLayout;
    m_percent = new QLabel(m_progress.PercentText(), this);
    m_codeLabel = new QLabel(QStringLiteral("コード："), this);
    m_code = new QLabel(QStringLiteral("0000"), this);
    row->addWidget(m_percent, 0, 0);
    row->setColumnStretch(1, 1);
    row->addWidget(m_codeLabel, 0, 2);
    row->addWidget(m_code, 0, 3);
    layout->addLayout(row);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* cancel = buttons->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgProgress::reject);
}

CDlgProgress::~CDlgProgress()
{
    m_animation->Stop();
}

bool CDlgProgress::Create()
{
    // A fresh state is at 0 percent like the bar. With the old one, a new run that began at the
    // last run's final percentage would not move the bar.
    m_progress = FileCheckProgress();
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_percent->setText(m_progress.PercentText());
    m_animation->Play();
    show();
    return true;
}

void CDlgProgress::SetCodeLabel(const QString& text)
{
    m_codeLabel->setText(text);
}

void CDlgProgress::SetProgress(int code, int percent)
{
    const bool moved = m_progress.SetProgress(code, percent);
    // The code is updated before the early return because it can change while the percentage does
    // not; 0x3042 shows as "3042" in hexadecimal and "12354" in decimal.
    m_code->setText(m_bHexCode ? QString::asprintf("%04X", unsigned(code)) : m_progress.CounterText());
    if (!moved)
        return;
    m_bar->setValue(percent);
    m_percent->setText(m_progress.PercentText());
}

void CDlgProgress::reject()
{
    // The job closes the window when it sees the abort flag.
    if (m_owner)
        PostKvMessage(m_owner, kAbortJobMessage, 2, 0);
}

void CDlgProgress::closeEvent(QCloseEvent* event)
{
    event->ignore();
    reject();
}
