/*
 * Shows the related-character window's sizes and switches and collects the edited values in a
 * private copy. The constructor fills the controls from the settings passed in, and OK runs the
 * overridden accept(), which checks both sizes before it reads any control. Nothing is stored
 * here: the caller takes Values() after an accepted run and saves them itself.
 */
#include "chartable/BushuRelationshipSetupDlg.h"

#include "platform/HelpTopics.h"
#include "platform/HelpViewer.h"
#include "platform/MessageService.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// m_values starts as a full copy, so fields without a control here (draw order, new window, sample
// display) come back unchanged and the caller can assign Values() as a whole.
CBushuRelationshipSetupDlg::CBushuRelationshipSetupDlg(const BushuRelationshipSettings& settings, QWidget* parent)
    : QDialog(parent), m_values(settings)
{
    setWindowTitle(QStringLiteral("関連文字一覧 表示設定"));
    // Must exist before the first AddCheck call, which appends to the dialog's layout(); the order
    // of those calls is the order on screen.
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_fontSize = new QLineEdit(QString::number(settings.nFontSize), this);
    m_sampleSize = new QLineEdit(QString::number(settings.nSampleSize), this);
    form->addRow(QStringLiteral("文字サイズ(&Z)："), m_fontSize);
    form->addRow(QStringLiteral("サンプルサイズ(&A)："), m_sampleSize);
    layout->addLayout(form);
    m_onlyCreated = AddCheck(QStringLiteral("作成済み文字のみ表示(&D)"), settings.bDispOnlyCreatedChar);
    m_dispCode = AddCheck(QStringLiteral("文字コードを表示(&O)"), settings.bDispCode);
    m_singleClick = AddCheck(QStringLiteral("シングルクリックで開く(&C)"), settings.bSGClick);
    m_topMost = AddCheck(QStringLiteral("常に手前に表示(&M)"), settings.bTopMost);
    m_hides = AddCheck(QStringLiteral("プログラムがアクティブでない時は表示しない(&H)"), settings.bHidesOnDeactivate);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    AddHelpButton(*buttons, HelpContext::kRelatedSetup);
    // accept is virtual, so this connection reaches the override below and its checks.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QCheckBox* CBushuRelationshipSetupDlg::AddCheck(const QString& text, bool checked)
{
    auto* box = new QCheckBox(text, this);
    box->setChecked(checked);
    layout()->addWidget(box);
    return box;
}

void CBushuRelationshipSetupDlg::accept()
{
    // Stops at the first size refused, selects its text for retyping and leaves the dialog open
    // with m_values untouched.
    for (QLineEdit* edit : {m_fontSize, m_sampleSize}) {
        const QString error = RelatedSizeError(edit->text());
        if (!error.isEmpty()) {
            KvMessageBox(error, MB_OK | MB_ICONWARNING);
            edit->setFocus();
            edit->selectAll();
            return;
        }
    }
    // The conversion needs no check of its own: the loop has already accepted the same trimmed
    // text as a number from 12 to 512.
    m_values.nFontSize = m_fontSize->text().trimmed().toInt();
    m_values.nSampleSize = m_sampleSize->text().trimmed().toInt();
    m_values.bDispOnlyCreatedChar = m_onlyCreated->isChecked();
    m_values.bDispCode = m_dispCode->isChecked();
    m_values.bSGClick = m_singleClick->isChecked();
    m_values.bTopMost = m_topMost->isChecked();
    m_values.bHidesOnDeactivate = m_hides->isChecked();
    // Comes last because it ends the dialog, and the caller then reads m_values.
    QDialog::accept();
}
