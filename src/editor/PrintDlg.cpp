/*
 * Builds the print settings dialog in code and moves values between its controls and m_Settings.
 * The constructor loads the stored settings and creates the widgets, but the widgets get their
 * values in showEvent, so each showing starts from m_Settings. Print and preview both go through
 * takeControls, which copies the controls back, has ValidatePrintSettings check them and lets the
 * dialog end only when no problem is reported. Every ending passes through done, which saves.
 * Widgets carry their numeric id as object name, and that is how a reported problem finds the
 * control to focus.
 */
#include "editor/PrintDlg.h"

#include "editor/DialogFieldChecks.h"
#include "platform/BuddyLabel.h"
#include "platform/HelpTopics.h"
#include "platform/HelpViewer.h"
#include "platform/MessageService.h"
#include "platform/ModalRunner.h"
#include "sheets/NumberField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The button starts without a parent; adding the finished row to the dialog's layout gives it one,
// and with it an owner. The id becomes the object name, so control(1279) finds the print button.
QPushButton* addButton(QHBoxLayout* row, const QString& text, int id)
{
    auto* button = new QPushButton(text);
    button->setObjectName(QString::number(id));
    row->addWidget(button);
    return button;
}

// The parent given here is provisional: placing the edit in a group's layout moves it under that
// group box.
QLineEdit* rangeEdit(int id, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    return edit;
}

} // namespace

CPrintDlg::CPrintDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("印刷"));
    // Only the values are read here. They reach the widgets in showEvent, so a caller may still
    // change m_Settings between construction and DoModal.
    m_Settings.Load();
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("1252"));
    // An entry's position is the value kept in printType, so the order of the list must match the
    // PrintSettings constants, and a new entry also needs the bound in showEvent raised.
    m_type->addItems({QStringLiteral("文字一覧"), QStringLiteral("アウトライン（複数文字/ページ）"),
                      QStringLiteral("アウトライン（1文字/ページ）")});
    form->addRow(QStringLiteral("印刷形式(&P):"), m_type);
    auto* sizeRow = new QHBoxLayout;
    // Both buttons have the dialog as parent, which makes them exclude each other. The range
    // buttons sit in widgets of their own and so do not join this group.
    m_sizes[0] = new QRadioButton(QStringLiteral("小"), this);
    m_sizes[1] = new QRadioButton(QStringLiteral("大"), this);
    m_sizes[0]->setObjectName(QStringLiteral("1253"));
    m_sizes[1]->setObjectName(QStringLiteral("1254"));
    sizeRow->addWidget(m_sizes[0]);
    sizeRow->addWidget(m_sizes[1]);
    m_sizeLabel = BuddyLabel(QStringLiteral("文字サイズ(&S):"), m_sizes[0], this);
    form->addRow(m_sizeLabel, sizeRow);
    m_fill = new QCheckBox(QStringLiteral("未作成文字は詰めて印刷(&F)"), this);
    m_fill->setObjectName(QStringLiteral("1256"));
    form->addRow(m_fill);
    m_order = new QComboBox(this);
    m_order->setObjectName(QStringLiteral("1257"));
    // The position is stored as codeKind, so this order is tied to the constants that
    // BuildPrintRowTable switches on.
    m_order->addItems({QStringLiteral("シフトJISコード順"), QStringLiteral("JISコード順"), QStringLiteral("Unicode順"),
                       QStringLiteral("CID順")});
    form->addRow(QStringLiteral("印刷順番(&D):"), m_order);
    layout->addLayout(form);
    buildRangeGroup(layout);
    buildMarginGroup(layout);
    auto* options = new QGroupBox(QStringLiteral("オプション"), this);
    auto* optionsLayout = new QVBoxLayout(options);
    m_fontName = new QCheckBox(QStringLiteral("フォント名を印刷(&N)"), options);
    m_pageNumber = new QCheckBox(QStringLiteral("ページ番号を印刷(&G)"), options);
    optionsLayout->addWidget(m_fontName);
    optionsLayout->addWidget(m_pageNumber);
    layout->addWidget(options);
    auto* buttons = new QHBoxLayout;
    connect(addButton(buttons, QStringLiteral("印刷"), 1279), &QPushButton::clicked, this, &CPrintDlg::OnPrint);
    connect(addButton(buttons, QStringLiteral("ｷｬﾝｾﾙ"), 2), &QPushButton::clicked, this, &CPrintDlg::reject);
    connect(addButton(buttons, QStringLiteral("印刷ﾌﾟﾚﾋﾞｭｰ(&V)..."), 1276), &QPushButton::clicked, this,
            &CPrintDlg::OnPreview);
    // printerSetup is looked up at the click, so it can be assigned after construction; while it
    // is empty the button does nothing.
    connect(addButton(buttons, QStringLiteral("ﾌﾟﾘﾝﾀの設定(&P)..."), 1277), &QPushButton::clicked, this, [this] {
        if (printerSetup)
            printerSetup();
    });
    ConnectHelpButton(addButton(buttons, QStringLiteral("ﾍﾙﾌﾟ(&H)"), 57670), HelpContext::kPrintSettings);
    SetWindowHelpContext(this, HelpContext::kPrintSettings);
    layout->addLayout(buttons);
    connect(m_type, &QComboBox::currentIndexChanged, this, &CPrintDlg::applyTypeEnabling);
    // clicked fires for the user's clicks but not for setChecked, which is why showEvent has to
    // call applyRangeEnabling itself.
    for (QRadioButton* radio : {m_charKinds[0], m_charKinds[1], m_pageKinds[0], m_pageKinds[1]})
        connect(radio, &QRadioButton::clicked, this, &CPrintDlg::applyRangeEnabling);
}

void CPrintDlg::buildRangeGroup(QVBoxLayout* layout)
{
    auto* group = new QGroupBox(QStringLiteral("印刷範囲"), this);
    auto* groupLayout = new QHBoxLayout(group);
    // Builds one box: an "all" button over a "range" button, then the two edits. kinds points at a
    // member array whose slot 0 receives "all" and slot 1 "range"; their ids are allId and allId +
    // 1, so 1258 gives 1258 and 1259.
    auto addKind = [group, groupLayout](const QString& title, QRadioButton** kinds, const QString& all,
                                        const QString& range, int allId, QLineEdit* first, QLineEdit* last) {
        auto* box = new QGroupBox(title, group);
        auto* boxLayout = new QVBoxLayout(box);
        // Each pair of radio buttons is exclusive on its own.
        auto* pair = new QWidget(box);
        auto* pairLayout = new QVBoxLayout(pair);
        pairLayout->setContentsMargins(0, 0, 0, 0);
        kinds[0] = new QRadioButton(all, pair);
        kinds[1] = new QRadioButton(range, pair);
        kinds[0]->setObjectName(QString::number(allId));
        kinds[1]->setObjectName(QString::number(allId + 1));
        pairLayout->addWidget(kinds[0]);
        pairLayout->addWidget(kinds[1]);
        boxLayout->addWidget(pair);
        auto* row = new QHBoxLayout;
        row->addWidget(first);
        row->addWidget(new QLabel(QStringLiteral("～"), box));
        row->addWidget(last);
        boxLayout->addLayout(row);
        groupLayout->addWidget(box);
    };
    // The edits must exist before addKind runs, since it takes the pointers by value and lays them
    // out.
    m_staCode = rangeEdit(1260, this);
    m_endCode = rangeEdit(1261, this);
    m_staPage = rangeEdit(1264, this);
    m_endPage = rangeEdit(1265, this);
    addKind(QStringLiteral("文字"), m_charKinds, QStringLiteral("全文字(&I)"), QStringLiteral("範囲指定(&C)"), 1258,
            m_staCode, m_endCode);
    addKind(QStringLiteral("ページ"), m_pageKinds, QStringLiteral("全ページ(&A)"), QStringLiteral("ページ指定(&E)"),
            1262, m_staPage, m_endPage);
    layout->addWidget(group);
}

void CPrintDlg::buildMarginGroup(QVBoxLayout* layout)
{
    auto* group = new QGroupBox(QStringLiteral("余白（ミリ）"), this);
    auto* form = new QFormLayout(group);
    // The order left, right, top, bottom is shared with the arrays in showEvent and takeControls;
    // the ids do not follow it, so go by position.
    const struct {
        const char16_t* label;
        int edit;
    } margins[4] = {{u"左(&L):", 1084}, {u"右(&R):", 1086}, {u"上(&T):", 1082}, {u"下(&B):", 1088}};
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = new CNumberField(margins[i].edit, margins[i].edit + 1, group);
        // The same limits, in millimetres, are checked again in takeControls; change both
        // together.
        m_margins[i]->SetSpinRange(0, 1000);
        form->addRow(QString::fromUtf16(margins[i].label), m_margins[i]);
    }
    layout->addWidget(group);
}

int CPrintDlg::DoModal()
{
    // An installed runner takes the place of exec() and is handed IDCANCEL along with the dialog.
    if (ModalRunner<CPrintDlg>::Installed())
        return ModalRunner<CPrintDlg>::Run(*this, IDCANCEL);
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// The search covers nested children too, so the edits inside the group boxes are found. Null when
// no widget has that id as its name.
QWidget* CPrintDlg::control(int id) const
{
    return findChild<QWidget*>(QString::number(id));
}

void CPrintDlg::showEvent(QShowEvent* event)
{
    const PrintSettings& s = m_Settings;
    // Stored numbers are loaded without a range check. A value outside the list, such as 3 here,
    // leaves the box without a selection instead of indexing past its entries.
    m_type->setCurrentIndex(s.printType >= 0 && s.printType < 3 ? s.printType : -1);
    m_order->setCurrentIndex(s.codeKind >= 0 && s.codeKind < 4 ? s.codeKind : -1);
    // Any value other than 1 selects the first button, so one of the pair is always checked; the
    // range kinds below work the same way.
    m_sizes[s.printSize == 1 ? 1 : 0]->setChecked(true);
    m_fill->setChecked(s.fill);
    m_charKinds[s.charKind == 1 ? 1 : 0]->setChecked(true);
    m_pageKinds[s.pageKind == 1 ? 1 : 0]->setChecked(true);
    m_staCode->setText(s.staCode);
    m_endCode->setText(s.endCode);
    m_staPage->setText(s.staPage);
    m_endPage->setText(s.endPage);
    const int margins[4] = {s.marginLeft, s.marginRight, s.marginTop, s.marginBottom};
    for (int i = 0; i < 4; ++i)
        m_margins[i]->SetValue(margins[i]);
    m_fontName->setChecked(s.printFontName);
    m_pageNumber->setChecked(s.printPageNumber);
    // The flag of an earlier preview must not survive into this showing; takeControls sets it
    // again once the values pass.
    m_Settings.preview = false;
    // Called directly because setting the controls above may emit no signal, for example when the
    // type index is already the stored one.
    applyRangeEnabling();
    applyTypeEnabling();
    QDialog::showEvent(event);
}

// Disabling an edit keeps its text, and takeControls reads it regardless, so a typed range is
// still there after switching to "all" and back.
void CPrintDlg::applyRangeEnabling()
{
    const bool codes = m_charKinds[1]->isChecked();
    m_staCode->setEnabled(codes);
    m_endCode->setEnabled(codes);
    const bool pages = m_pageKinds[1]->isChecked();
    m_staPage->setEnabled(pages);
    m_endPage->setEnabled(pages);
}

// Size and the fill option are offered for the character list only. For the outline types they are
// greyed but keep their state, which is still stored.
void CPrintDlg::applyTypeEnabling()
{
    const bool list = m_type->currentIndex() == PrintSettings::kCharacterList;
    m_sizeLabel->setEnabled(list);
    m_sizes[0]->setEnabled(list);
    m_sizes[1]->setEnabled(list);
    m_fill->setEnabled(list);
}

// The controls into the values (the margins checked first), then the range
// and order checks; false keeps the dialog open on the named control.
bool CPrintDlg::takeControls(bool preview)
{
    // The margins wait in a local array until all four pass, so a rejected one returns before
    // m_Settings has been touched.
    int margins[4] = {};
    for (int i = 0; i < 4; ++i) {
        const auto value = ExchangeIntField(m_margins[i]->Edit(), 0, 1000);
        if (!value)
            return false;
        margins[i] = int(*value);
    }
    PrintSettings& s = m_Settings;
    s.printType = m_type->currentIndex();
    s.printSize = m_sizes[1]->isChecked() ? 1 : 0;
    s.fill = m_fill->isChecked();
    s.codeKind = m_order->currentIndex();
    s.charKind = m_charKinds[1]->isChecked() ? 1 : 0;
    s.pageKind = m_pageKinds[1]->isChecked() ? 1 : 0;
    s.staCode = m_staCode->text();
    s.endCode = m_endCode->text();
    s.staPage = m_staPage->text();
    s.endPage = m_endPage->text();
    s.marginLeft = margins[0];
    s.marginRight = margins[1];
    s.marginTop = margins[2];
    s.marginBottom = margins[3];
    s.printFontName = m_fontName->isChecked();
    s.printPageNumber = m_pageNumber->isChecked();
    // This may modify s, not just inspect it, so the four range texts are written back to the
    // edits before the result is looked at.
    const PrintSettingsProblem problem = ValidatePrintSettings(s, m_bGaijiMode);
    // The checks may have filled an empty end from the other.
    m_staCode->setText(s.staCode);
    m_endCode->setText(s.endCode);
    m_staPage->setText(s.staPage);
    m_endPage->setText(s.endPage);
    // An empty message is the sign that every check passed.
    if (!problem.message.isEmpty()) {
        KvMessageBox(problem.message, MB_OK | MB_ICONWARNING);
        if (QWidget* target = control(problem.control))
            target->setFocus();
        return false;
    }
    // Reached only on success; this flag is how the caller tells preview from print, as both end
    // with IDOK.
    s.preview = preview;
    return true;
}

// accept() leads to done, so the settings are already saved when DoModal returns.
void CPrintDlg::OnPrint()
{
    if (takeControls(false))
        accept();
}

void CPrintDlg::OnPreview()
{
    if (takeControls(true))
        accept();
}

// QDialog's accept and reject both call this virtual, which makes it the one place to save. Saving
// comes first, before the base class hides the dialog and ends the modal loop.
void CPrintDlg::done(int result)
{
    m_Settings.Save();
    QDialog::done(result);
}
