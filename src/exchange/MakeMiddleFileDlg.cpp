/*
 * Fills the blend dialog from a MiddleFileSettings, checks the entries on OK and hands them back.
 * After the constructor the widgets themselves hold the entries, and Values() reads them from
 * there. The exception is m_rate, which keeps the constructor's number until OnOK parses the rate
 * text. OnOK checks from the top field down and the first failure ends it through Refuse, so its
 * last steps can rely on two non-empty paths and a rate in range.
 */
#include "exchange/MakeMiddleFileDlg.h"

#include "platform/BuddyLabel.h"
#include "platform/DropFileEdit.h"
#include "platform/FilePrompt.h"
#include "platform/FloatEdit.h"
#include "platform/FloatSpinButtonCtrl.h"
#include "platform/HelpTopics.h"
#include "platform/HelpViewer.h"
#include "platform/MessageService.h"
#include "platform/ModalRunner.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kPathLimit = 256;
// Percent, in both directions, for the spin button and the check in OnOK. The message in OnOK
// spells out -300 and 300 itself and has to change along with this.
constexpr int kRateLimit = 300;

// The limit also holds for later setText calls, so a path from the settings or from Browse is cut
// to its first 256 characters.
CDropFileEdit* PathEdit(const QString& text, QWidget* parent)
{
    auto* edit = new CDropFileEdit(parent);
    edit->setMaxLength(kPathLimit);
    edit->setText(text);
    return edit;
}

} // namespace

CMakeMiddleFileDlg::CMakeMiddleFileDlg(const MiddleFileSettings& values, BlendFunction blendCharacter,
                                       QWidget* parent)
    : QDialog(parent), m_blendCharacter(std::move(blendCharacter)), m_rate(values.rate)
{
    setWindowTitle(QStringLiteral("２つのフォントから中間フォントを作成"));
    auto* layout = new QVBoxLayout(this);
    auto* files = new QGridLayout;
    m_font1 = PathEdit(values.font1Path, this);
    m_font2 = PathEdit(values.font2Path, this);
    auto* browse1 = new QPushButton(QStringLiteral("参照(&E)..."), this);
    auto* browse2 = new QPushButton(QStringLiteral("参照(&S)..."), this);
    files->addWidget(BuddyLabel(QStringLiteral("フォント１(&F)："), m_font1, this), 0, 0);
    files->addWidget(m_font1, 0, 1);
    files->addWidget(browse1, 0, 2);
    files->addWidget(BuddyLabel(QStringLiteral("フォント２(&N)："), m_font2, this), 1, 0);
    files->addWidget(m_font2, 1, 1);
    files->addWidget(browse2, 1, 2);
    layout->addLayout(files);

    auto* rateRow = new QHBoxLayout;
    m_rateEdit = new CFloatEdit(this);
    m_rateEdit->setText(values.rateText);
    m_rateSpin = new CFloatSpinButtonCtrl(this);
    m_rateSpin->SetBuddy(m_rateEdit);
    m_rateSpin->m_bIntegerMode = true;
    // OnOK tests the range again, since a rate can also be typed into the edit.
    m_rateSpin->SetRange(-kRateLimit, kRateLimit);
    rateRow->addWidget(BuddyLabel(QStringLiteral("フォント１からの追加割合(&R)："), m_rateEdit, this));
    rateRow->addWidget(m_rateEdit);
    rateRow->addWidget(m_rateSpin);
    rateRow->addWidget(new QLabel(QStringLiteral("%"), this));
    layout->addLayout(rateRow);

    auto* target = new QGroupBox(QStringLiteral("処理対象文字(&T)"), this);
    auto* targetLayout = new QGridLayout(target);
    m_wholeFile = new QRadioButton(QStringLiteral("ファイル全体"), target);
    m_listedChars = new QRadioButton(QStringLiteral("右記の文字のみ"), target);
    m_characters = new QLineEdit(target);
    targetLayout->addWidget(m_wholeFile, 0, 0);
    targetLayout->addWidget(m_listedChars, 1, 0);
    targetLayout->addWidget(BuddyLabel(QStringLiteral("文字(&C)："), m_characters, target), 1, 1);
    targetLayout->addWidget(m_characters, 1, 2);
    targetLayout->addWidget(new QLabel(QStringLiteral("(2文字以上はCID指定とみなす)"), target), 2, 2);
    (values.targetType == 1 ? m_listedChars : m_wholeFile)->setChecked(true);
    // Set by hand because the toggled connection is made further down and misses the setChecked
    // above.
    m_characters->setEnabled(values.targetType == 1);
    layout->addWidget(target);

    m_fixOrder = new QCheckBox(QStringLiteral("制御点の順番を修正する(&M)"), this);
    m_fixOrder->setChecked(values.fixOrder);
    layout->addWidget(m_fixOrder);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    AddHelpButton(*buttons, HelpContext::kMiddleFont);
    layout->addWidget(buttons);

    connect(browse1, &QPushButton::clicked, this, &CMakeMiddleFileDlg::OnBrowseFont1);
    connect(browse2, &QPushButton::clicked, this, &CMakeMiddleFileDlg::OnBrowseFont2);
    // One connection covers both radio buttons: they share a parent and so exclude each other, and
    // checking m_listedChars unchecks m_wholeFile, which sends toggled(false) and enables the
    // field.
    connect(m_wholeFile, &QRadioButton::toggled, this, [this](bool on) { m_characters->setEnabled(!on); });
    connect(buttons, &QDialogButtonBox::accepted, this, &CMakeMiddleFileDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int CMakeMiddleFileDlg::DoModal()
{
    if (ModalRunner<CMakeMiddleFileDlg>::Installed())
        return ModalRunner<CMakeMiddleFileDlg>::Run(*this, QDialog::Rejected);
    return exec();
}

// rateText is the edit's present text, while rate is the number parsed by the last OK or, before
// one, the constructor's. Opened with 50, changed to 70 and cancelled, the dialog gives rateText
// "70" and rate 50. The characters field is not part of the result.
MiddleFileSettings CMakeMiddleFileDlg::Values() const
{
    MiddleFileSettings values;
    values.font1Path = m_font1->text();
    values.font2Path = m_font2->text();
    values.rateText = m_rateEdit->text();
    values.rate = m_rate;
    values.targetType = m_listedChars->isChecked() ? 1 : 0;
    values.fixOrder = m_fixOrder->isChecked();
    return values;
}

void CMakeMiddleFileDlg::Browse(QLineEdit* edit)
{
    CFilePrompt prompt;
    prompt.kind = CFilePrompt::Kind::Open;
    prompt.defaultExtension = QStringLiteral("otf");
    prompt.filter = QStringLiteral(
        "OpenTypeフォントファイル (*.otf)|*.otf|外字ファイル (*.kvl)|*.kvl|すべてのファイル (*.*)|*.*||");
    prompt.initialPath = edit->text();
    prompt.parent = this;
    // On cancel the edit keeps its entry.
    if (prompt.DoModal() == IDOK)
        edit->setText(prompt.chosenPath);
}

void CMakeMiddleFileDlg::OnBrowseFont1()
{
    Browse(m_font1);
}

void CMakeMiddleFileDlg::OnBrowseFont2()
{
    Browse(m_font2);
}

void CMakeMiddleFileDlg::Refuse(const char* text, QWidget* field)
{
    KvMessageBox(QString::fromUtf8(text), MB_OK | MB_ICONWARNING);
    field->setFocus();
}

void CMakeMiddleFileDlg::OnOK()
{
    if (m_font1->text().isEmpty())
        return Refuse("フォント１を選択してください。", m_font1);
    if (m_font2->text().isEmpty())
        return Refuse("フォント２を選択してください。", m_font2);
    if (m_rateEdit->text().isEmpty())
        return Refuse("フォント１からの追加割合を入力してください。", m_rateEdit);
    m_rate = ParseRateText(m_rateEdit->text());
    // Written as a negated in-range test so that NaN, which strtod returns for a text such as
    // "nan", is refused too. 300 passes, 300.5 does not.
    if (!(m_rate >= -kRateLimit && m_rate <= kRateLimit))
        return Refuse("フォント１からの追加割合は-300～300の範囲で入力してください。", m_rateEdit);
    if (m_wholeFile->isChecked())
        return accept();
    if (m_characters->text().isEmpty())
        return Refuse("処理対象の文字を設定してください。", m_characters);
    // Without accept() the dialog keeps its entries for the next character. The characters go out
    // as typed, and with no function set OK does nothing more.
    if (m_blendCharacter)
        m_blendCharacter({m_font1->text(), m_font2->text(), m_characters->text(), m_rate, m_fixOrder->isChecked()});
}
