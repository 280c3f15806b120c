#include "sheets/FontNamePage.h"

#include "model/FontNameDerivation.h"
#include "platform/MessageService.h"
#include "sheets/CBPropertySheet.h"
#include "sheets/NameTableDlg.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace FontNameChecks;

CFontNamePage::CFontNamePage(FontInfoValues& values, QWidget* parent)
    : CSheetPage(QStringLiteral("書体名"), PagePicture::Names, parent), m_values(values)
{
}

// The object name is the control number in decimal, so 1029 is found as "1029". The callers here
// use the result without a null test, so the edit must already exist.
QLineEdit* CFontNamePage::Edit(int control) const
{
    return findChild<QLineEdit*>(QString::number(control));
}

void CFontNamePage::OnInitDialog()
{
    const struct {
        int control;
        const char16_t* label;
        unsigned description;
    } fields[] = {
        {FullNameJ, u"書体名[日本語用](&J)：", 61260}, {FullNameE, u"書体名[英語用](&E)：", 61244},
        {CopyrightJ, u"著作権[日本語用](&C)：", 61245}, {CopyrightE, u"著作権[英語用](&O)：", 61246},
        {Version, u"バージョン(&V)：", 61247},
    };
    // Worked out once: the look of the fields, the checks and the storing all use this one answer.
    m_states = NameFieldStates::For(m_values);
    // A copy, since StoreFields changes m_values.names and a text typed earlier would otherwise
    // count as the font's own.
    m_held = m_values.names;
    for (const auto& field : fields) {
        QLineEdit* edit = MakeEdit(field.control, FieldLimit(field.control));
        edit->setEnabled(m_states.IsEnabled(field.control));
        SetReadOnlyLook(edit, m_states.IsReadOnly(field.control));
        Describe(edit, field.description);
        Fields()->addRow(QString::fromUtf16(field.label), edit);
    }
    auto* detail = new QPushButton(QStringLiteral("詳細(&D)..."), this);
    detail->setObjectName(QStringLiteral("1034"));
    connect(detail, &QPushButton::clicked, this, [this] { OnNameTable(); });
    Fields()->addRow(QString(), detail);
    LoadControls();
}

// Overwrites the edits, so typed text must be stored before this runs again.
void CFontNamePage::LoadControls()
{
    const FontNameStrings& names = m_values.names;
    SetFieldText(Edit(FullNameJ), names.fullName.japanese);
    SetFieldText(Edit(FullNameE), names.fullName.english);
    SetFieldText(Edit(CopyrightJ), names.copyright.japanese);
    SetFieldText(Edit(CopyrightE), names.copyright.english);
    SetFieldText(Edit(Version), names.version);
}

NamePageFields CFontNamePage::ReadFields() const
{
    // The order must match NamePageFields; all five are strings, so the compiler would not notice
    // a swap.
    return {Edit(FullNameJ)->text(), Edit(FullNameE)->text(), Edit(CopyrightJ)->text(), Edit(CopyrightE)->text(),
            Edit(Version)->text()};
}

void CFontNamePage::StoreFields(const NamePageFields& typed, const NamePageFields& checked)
{
    // A field the user did not edit, or could not, keeps its text exactly as
    // it was (trailing spaces and all); an edited one takes the checked text.
    FontNameStrings& names = m_values.names;
    const struct {
        int control;
        QString NamePageFields::*field;
        QString* target;
    } fields[] = {
        {FullNameJ, &NamePageFields::fullNameJapanese, &names.fullName.japanese},
        {FullNameE, &NamePageFields::fullNameEnglish, &names.fullName.english},
        {CopyrightJ, &NamePageFields::copyrightJapanese, &names.copyright.japanese},
        {CopyrightE, &NamePageFields::copyrightEnglish, &names.copyright.english},
        {Version, &NamePageFields::version, &names.version},
    };
    // The untrimmed text is compared. With "Abc " both in the font and in the edit, comparing the
    // trimmed "Abc" would see a change and drop the space.
    for (const auto& [control, field, target] : fields)
        if (m_states.IsUnderTest(control) && typed.*field != *target)
            *target = checked.*field;
}

bool CFontNamePage::CheckNames()
{
    // Kept as read, because the check trims the strings in its own copy and StoreFields needs
    // both.
    const NamePageFields typed = ReadFields();
    NamePageFields fields = typed;
    const NamePageFields held{m_held.fullName.japanese, m_held.fullName.english, m_held.copyright.japanese,
                              m_held.copyright.english, m_held.version};
    if (const NameCheck failure = FontNameChecks::CheckNames(fields, m_states, &held)) {
        ReportFailure(this, *failure);
        return false;
    }
    StoreFields(typed, fields);
    return true;
}

bool CFontNamePage::OnKillActive()
{
    return CheckNames();
}

bool CFontNamePage::OnNameTable()
{
    // Stores the page's text first, so the dialog starts from what was just typed; that text stays
    // stored even if the dialog is cancelled.
    if (!CheckNames())
        return false;
    CNameTableDlg dialog(m_values, window());
    dialog.m_names = DeriveFontNames(m_values.names, m_values.syncedFullName, m_values.typoFamilyGiven);
    dialog.m_heldNames = m_held;
    // Taken from the derived names, so a PostScript name that only the derivation changed does not
    // count as typed.
    const QString givenPostScriptName = dialog.m_names.postScriptName;
    if (dialog.DoModal() != IDOK)
        return false;
    // The next assignment replaces every name at once, so these two are set aside and put back
    // after it.
    const QString licence = m_values.names.licenseDescription, installedFace = m_values.names.installedFaceName;
    m_values.names = dialog.m_names;
    // The dialog shows its English full name following the PostScript name
    // being typed; a PostScript name nobody typed leaves the full name as
    // the font gives it.
    if (dialog.m_names.postScriptName != givenPostScriptName)
        m_values.names.fullName.english = dialog.m_names.postScriptName;
    m_values.names.licenseDescription = licence;
    m_values.names.installedFaceName = installedFace;
    // Has to come after the English full name is settled, or the two would differ whenever a
    // PostScript name was typed.
    m_values.syncedFullName = m_values.names.fullName;
    // Without this the edits would still show the old names, and the next check would store them
    // over the dialog's.
    LoadControls();
    return true;
}
