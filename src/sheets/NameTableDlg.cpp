/*
 * Shows the font's names in a grid generated from one table, whose rows hold the control ids and
 * accessors into a FontNameStrings. DoModal builds the grid once and loads m_names into it. On OK
 * the fields are read into copies, the copies are checked, and only edited fields reach m_names.
 * The sheet values are shared with the owner: they decide which fields can be edited, and OK may
 * change their weight class.
 */
#include "sheets/NameTableDlg.h"

#include "platform/BuddyLabel.h"
#include "platform/MessageService.h"
#include "platform/TypingLimit.h"
#include "sheets/SheetPage.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace FontNameChecks;

namespace {

// The accessors return a pointer into whichever FontNameStrings they are given, so one row serves
// m_names and the working copies alike. A row whose english id is 0 has a null englishText, so the
// id must be tested before the call.
struct Row {
    const char16_t* label;
    int japanese; // 0: one field only, in the English column's place
    int english;
    QString* (*japaneseText)(FontNameStrings&);
    QString* (*englishText)(FontNameStrings&);
};

// A lambda without captures converts to the plain function pointer the row stores. The argument
// may be a nested path such as family.japanese.
#define KV_FIELD(member) [](FontNameStrings& n) -> QString* { return &n.member; }

const Row kNameRows[] = {
    {u"ﾌｧﾐﾘｰﾈｰﾑ(&A)：", TableFamilyJ, TableFamilyE, KV_FIELD(family.japanese), KV_FIELD(family.english)},
    {u"ｻﾌﾞﾌｧﾐﾘｰﾈｰﾑ(&S)：", TableSubfamily, 0, KV_FIELD(subfamily), nullptr},
    {u"拡張ﾌｧﾐﾘｰﾈｰﾑ(&M)：", TableTypoFamilyJ, TableTypoFamilyE, KV_FIELD(typoFamily.japanese), KV_FIELD(typoFamily.english)},
    {u"拡張ｻﾌﾞﾌｧﾐﾘｰﾈｰﾑ(&B)：", TableTypoSubfamilyJ, TableTypoSubfamilyE, KV_FIELD(typoSubfamily.japanese),
     KV_FIELD(typoSubfamily.english)},
    {u"ﾌｫﾝﾄ識別文字(&I)：", TableUniqueJ, TableUniqueE, KV_FIELD(uniqueId.japanese), KV_FIELD(uniqueId.english)},
    {u"ﾌﾙﾌｫﾝﾄﾈｰﾑ(&F)：", TableFullJ, TableFullE, KV_FIELD(fullName.japanese), KV_FIELD(fullName.english)},
    {u"PostScriptﾈｰﾑ(&P)：", TablePostScript, 0, KV_FIELD(postScriptName), nullptr},
    {u"著作権(&C)：", TableCopyrightJ, TableCopyrightE, KV_FIELD(copyright.japanese), KV_FIELD(copyright.english)},
    {u"商標(&T)：", TableTrademarkJ, TableTrademarkE, KV_FIELD(trademark.japanese), KV_FIELD(trademark.english)},
    {u"デザイナー(&D)：", TableDesignerJ, TableDesignerE, KV_FIELD(designer.japanese), KV_FIELD(designer.english)},
    {u"製造元(&N)：", TableManufacturerJ, TableManufacturerE, KV_FIELD(manufacturer.japanese),
     KV_FIELD(manufacturer.english)},
    {u"ﾊﾞｰｼﾞｮﾝ(&V)：", Version, 0, KV_FIELD(version), nullptr},
};

#undef KV_FIELD

} // namespace

// The reference is kept and later written through, so the owner's values must outlive the dialog.
CNameTableDlg::CNameTableDlg(FontInfoValues& sheetValues, QWidget* parent) : QDialog(parent), m_sheet(sheetValues)
{
    setWindowTitle(QStringLiteral("書体名詳細"));
    setModal(true);
}

QLineEdit* CNameTableDlg::Edit(int control) const
{
    // Fields are found by their object name, the decimal control id that Build gives them; before
    // Build the result is null.
    return findChild<QLineEdit*>(QString::number(control));
}

void CNameTableDlg::Build()
{
    // A second DoModal reuses the widgets and does not load m_names again, so the names must be
    // filled in before the first call.
    if (m_built)
        return;
    m_built = true;
    // The states are taken once, before the loop that asks for them, and accept judges the fields
    // by the same set.
    m_states = NameFieldStates::For(m_sheet);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("日本語用"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("英語用"), this), 0, 2);
    int line = 1;
    for (const Row& row : kNameRows) {
        auto* label = new QLabel(QString::fromUtf16(row.label), this);
        grid->addWidget(label, line, 0);
        for (const auto& [control, column] : {std::pair{row.japanese, 1}, std::pair{row.english, 2}}) {
            // An id of 0 marks the missing second field of a one-field row.
            if (control == 0)
                continue;
            auto* edit = new QLineEdit(this);
            edit->setObjectName(QString::number(control));
            LimitTyping(edit, FieldLimit(control));
            edit->setMinimumWidth(200);
            edit->setEnabled(m_states.IsEnabled(control));
            CSheetPage::SetReadOnlyLook(edit, m_states.IsReadOnly(control));
            // One-field rows span both columns.
            grid->addWidget(edit, line, column, 1, row.english == 0 ? 2 : 1);
            // The mnemonic leads to the row's first field the user can reach.
            if (!label->buddy() || (!label->buddy()->isEnabled() && edit->isEnabled()))
                SetLabelBuddy(label, edit);
        }
        ++line;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancel"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CNameTableDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CNameTableDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    LoadControls();
    // Connected only after loading. The PostScript row is loaded after the full-name row, so an
    // earlier connection would overwrite the stored English full name, and accept would take that
    // for an edit. From here on a change to the PostScript name replaces the full name.
    connect(Edit(TablePostScript), &QLineEdit::textChanged, Edit(TableFullE), &QLineEdit::setText);
}

void CNameTableDlg::LoadControls()
{
    for (const Row& row : kNameRows) {
        Edit(row.japanese)->setText(*row.japaneseText(m_names));
        if (row.english != 0)
            Edit(row.english)->setText(*row.englishText(m_names));
    }
}

void CNameTableDlg::ReadControls(FontNameStrings& names) const
{
    // Every row of the target is overwritten, including fields the user cannot edit, so accept
    // passes a copy and picks out the edits itself.
    for (const Row& row : kNameRows) {
        *row.japaneseText(names) = Edit(row.japanese)->text();
        if (row.english != 0)
            *row.englishText(names) = Edit(row.english)->text();
    }
}

int CNameTableDlg::DoModal()
{
    Build();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CNameTableDlg::accept()
{
    FontNameStrings typed = m_names;
    ReadControls(typed);
    // Two copies are needed: typed keeps the raw field text to tell what was edited, names
    // receives what the check makes of it. If the check shortened an untouched "Foo " to "Foo",
    // typed would still equal m_names and the stored text would stay "Foo ".
    FontNameStrings names = typed;
    // Held names are optional; without them the check gets a null pointer.
    const NameTableResult result = CheckNameTable(names, m_states, m_sheet.editable, m_sheet.weightClass,
                                                  m_heldNames ? &*m_heldNames : nullptr);
    if (result.failure) {
        CSheetPage::ReportFailure(this, *result.failure);
        // Nothing has been written yet, so the dialog stays open with m_names and the weight class
        // unchanged.
        return;
    }
    if (result.weightBecomesBold) {
        KvMessageBox(QStringLiteral("サブファミリーネームが「Bold」か「Bold Italic」なので、[その他]タブで設定する太さは、中太 [ Bold ]に変更されます。"),
                     MB_ICONINFORMATION);
        // This goes straight into the owner's values, not through m_names, so it must stay behind
        // the failure test above.
        m_sheet.weightClass = 700;
    }
    // A field the user did not edit, or could not, keeps its text exactly
    // as given; an edited one takes the checked text.
    for (const Row& row : kNameRows)
        for (const auto& [control, text] : {std::pair{row.japanese, row.japaneseText}, std::pair{row.english, row.englishText}})
            if (control != 0 && m_states.IsUnderTest(control) && *text(typed) != *text(m_names))
                *text(m_names) = *text(names);
    QDialog::accept();
}
