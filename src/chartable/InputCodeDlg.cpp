/*
 * Lets the user pick one of five input kinds and type an entry, then turns the text into a code
 * that the font has. OnInitDialog loads the public members into the controls, applies the
 * document's limits and fills the history; OnOK reads the controls back, trims, validates and
 * parses the text and looks the character up. Only when these steps succeed does it save the
 * histories and accept, so the result members count only after IDOK.
 */
#include "chartable/InputCodeDlg.h"

#include "chartable/CodeEntry.h"
#include "chartable/CodeEntryHistory.h"
#include "chartable/TableHelp.h"
#include "platform/HelpViewer.h"
#include "model/KivrelDoc.h"
#include "platform/BuddyLabel.h"
#include "platform/CodeConversion.h"
#include "platform/MDIFrameWnd.h"
#include "platform/MessageService.h"
#include "platform/ModalRunner.h"
#include "platform/WinApp.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr unsigned kHelpContext = 0x20087;

const char* const kKindTexts[] = {"文字(&C)", "シフトJISコード(&S)", "JISコード(&J)", "Unicode(&U)", "CID(&I)"};

} // namespace

CInputCodeDlg::CInputCodeDlg(QWidget* parent, CKivrelDoc* doc) : QDialog(parent), m_pDoc(doc)
{
    setWindowTitle(QStringLiteral("文字指定"));
    auto* layout = new QVBoxLayout(this);
    auto* dataRow = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("データ(&D)："), this);
    m_combo = new QComboBox(this);
    m_combo->setEditable(true);
    // Enter would otherwise add the typed text to the list, which is to hold only stored history.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    // The history is there to choose from: left to itself the box would
    // finish a typed 1 into an entry 12, and OK would take that.
    m_combo->setCompleter(nullptr);
    m_combo->setMinimumWidth(160);
    SetLabelBuddy(label, m_combo);
    dataRow->addWidget(label);
    dataRow->addWidget(m_combo, 1);
    layout->addLayout(dataRow);
    m_verticalBox = new QCheckBox(QStringLiteral("縦書き(&V)"), this);
    layout->addWidget(m_verticalBox);
    auto* group = new QGroupBox(QStringLiteral("入力方法"), this);
    auto* groupLayout = new QVBoxLayout(group);
    m_kinds = new QButtonGroup(this);
    for (int kind = 0; kind < 5; ++kind) {
        // The loop index is both the text's position and the button's id, so checkedId() yields
        // the value for m_nInputKind directly.
        auto* button = new QRadioButton(QString::fromUtf8(kKindTexts[kind]), group);
        m_kinds->addButton(button, kind);
        groupLayout->addWidget(button);
    }
    layout->addWidget(group);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
    m_helpButton = buttons->addButton(QStringLiteral("ﾍﾙﾌﾟ(&H)"), QDialogButtonBox::HelpRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] { ShowTableHelp(kHelpContext); });
    SetWindowHelpContext(this, kHelpContext);
    // idClicked comes only from user clicks, not from setChecked(), which is why OnInitDialog
    // fills the first history itself.
    connect(m_kinds, &QButtonGroup::idClicked, this, [this](int kind) { FillHistory(kind); });
}

CInputCodeDlg::~CInputCodeDlg() = default;

QAbstractButton* CInputCodeDlg::kindButton(int inputKind) const
{
    return m_kinds->button(inputKind);
}

CKivrelDoc* CInputCodeDlg::Document() const
{
    // A document given to the constructor wins; otherwise the active one is looked up on each
    // call, and the result may be null.
    if (m_pDoc)
        return m_pDoc;
    CMDIFrameWnd* frame = AfxGetMainWnd();
    return frame ? qobject_cast<CKivrelDoc*>(frame->GetActiveDocument()) : nullptr;
}

int CInputCodeDlg::DoModal()
{
    // An installed runner gets the dialog without OnInitDialog having run, so the controls do not
    // yet show the preset members.
    if (ModalRunner<CInputCodeDlg>::Installed())
        return ModalRunner<CInputCodeDlg>::Run(*this, IDCANCEL);
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CInputCodeDlg::ExchangeIn()
{
    // The default kind -1 matches no button id, so none is checked then.
    if (QAbstractButton* button = m_kinds->button(m_nInputKind))
        button->setChecked(true);
    m_verticalBox->setChecked(m_bVertical != 0);
    m_combo->setEditText(m_strInput);
}

void CInputCodeDlg::ExchangeOut()
{
    m_nInputKind = m_kinds->checkedId();
    m_bVertical = m_verticalBox->isChecked() ? 1 : 0;
    m_strInput = m_combo->currentText();
}

void CInputCodeDlg::OnInitDialog()
{
    ExchangeIn();
    const CKivrelDoc* doc = Document();
    if (doc && doc->m_bType1Mode) {
        m_kinds->button(CodeKind::Unicode)->setEnabled(false);
        // A disabled button can stay checked, so a preset Unicode moves to Shift-JIS; m_nInputKind
        // changes too because FillHistory below is given it.
        if (m_nInputKind == CodeKind::Unicode) {
            m_nInputKind = CodeKind::ShiftJis;
            m_kinds->button(CodeKind::ShiftJis)->setChecked(true);
        }
    }
    // Without a document the font counts as Latin, which disables the vertical box.
    const int fontKind = doc ? doc->m_FontKind : FontKind::Latin;
    if (fontKind != FontKind::Japanese && fontKind != FontKind::Kana && fontKind != FontKind::Identity)
        m_verticalBox->setEnabled(false);
    m_helpButton->setEnabled(TableHelpAvailable());
    FillHistory(m_nInputKind);
}

void CInputCodeDlg::FillHistory(int inputKind)
{
    if (inputKind < 0 || inputKind > 4)
        return;
    // Clearing and refilling the list also changes the edit text, so what the user typed is kept
    // and put back when the kind changes.
    const QString typed = m_combo->currentText();
    m_history = HistoryDisplayTexts(inputKind, ReadKindHistory(inputKind));
    m_combo->clear();
    m_combo->addItems(m_history);
    m_combo->setEditText(typed);
}

void CInputCodeDlg::OnOK()
{
    ExchangeOut();
    if (m_strInput.isEmpty())
        return;
    const QString text = TrimCodeEntryText(m_nInputKind, m_strInput);
    if (!ValidateInput(m_nInputKind, text)) {
        KvMessageBox(QStringLiteral("入力データが不適当です。"));
        return;
    }
    const CodeEntryValue value = ParseCodeEntry(m_nInputKind, text);
    // These are set before the font is searched, so after a failed lookup they hold the rejected
    // entry while the dialog stays open.
    m_nCode = value.code;
    m_nSelector = value.selector;
    if (m_nInputKind == CodeKind::Cid)
        m_nCID = uint16_t(value.code);
    const CKivrelDoc* doc = Document();
    if (!doc || !CodeExists(*doc, m_nInputKind, value, m_bVertical != 0)) {
        KvMessageBox(QStringLiteral("ファイルに存在しない文字です。"));
        return;
    }
    SaveHistory();
    accept();
}

void CInputCodeDlg::SaveHistory()
{
    const uint32_t code = m_nInputKind == CodeKind::Cid ? m_nCID : m_nCode;
    SaveKindHistory(m_nInputKind, {code, m_nSelector});
    SaveCombinedHistory({m_nInputKind, code, m_nSelector, m_bVertical});
}
