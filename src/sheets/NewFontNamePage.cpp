#include "sheets/NewFontNamePage.h"

#include "sheets/CBPropertySheet.h"
#include "sheets/FontNameChecks.h"

#include <QFormLayout>
#include <QLineEdit>

using namespace FontNameChecks;

CNewFontNamePage::CNewFontNamePage(NewFontValues& values, QWidget* parent)
    : CSheetPage(QStringLiteral("書体名の設定"), PagePicture::Names, parent), m_values(values)
{
}

// The edits are kept as children named by their control number, not as members. Before
// OnInitDialog has made them this returns null, so the activation handlers must run after it.
QLineEdit* CNewFontNamePage::Edit(int control) const
{
    return findChild<QLineEdit*>(QString::number(control));
}

void CNewFontNamePage::OnInitDialog()
{
    const struct {
        int control;
        const char16_t* label;
        int maxLength;
        unsigned description;
        QString NewFontValues::*value;
    } fields[] = {
        {FullNameJ, u"書体名[日本語用](&J)：", 30, 61260, &NewFontValues::fullNameJapanese},
        {FullNameE, u"書体名[英語用](&E)：", 31, 61244, &NewFontValues::fullNameEnglish},
        {CopyrightJ, u"著作権[日本語用](&C)：", 256, 61245, &NewFontValues::copyrightJapanese},
        {CopyrightE, u"著作権[英語用](&O)：", 256, 61246, &NewFontValues::copyrightEnglish},
        {Version, u"バージョン(&V)：", 256, 61247, &NewFontValues::version},
    };
    for (const auto& field : fields) {
        QLineEdit* edit = MakeEdit(field.control, field.maxLength);
        SetFieldText(edit, m_values.*field.value);
        Describe(edit, field.description);
        Fields()->addRow(QString::fromUtf16(field.label), edit);
    }
    SetDescription(61260);
}

bool CNewFontNamePage::OnSetActive()
{
    Edit(FullNameJ)->setEnabled(true);
    Edit(CopyrightJ)->setEnabled(true);
    GetParentSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    return true;
}

bool CNewFontNamePage::OnKillActive()
{
    NamePageFields fields{Edit(FullNameJ)->text(), Edit(FullNameE)->text(), Edit(CopyrightJ)->text(),
                          Edit(CopyrightE)->text(), Edit(Version)->text()};
    // A NameCheck that holds something is a failure, and an empty one means the names pass. What
    // is stored below is fields as it stands after the check, not a second reading of the edits.
    if (const NameCheck failure = CheckWizardNames(fields)) {
        ReportFailure(this, *failure);
        return false;
    }
    m_values.fullNameJapanese = fields.fullNameJapanese;
    m_values.fullNameEnglish = fields.fullNameEnglish;
    m_values.copyrightJapanese = fields.copyrightJapanese;
    m_values.copyrightEnglish = fields.copyrightEnglish;
    m_values.version = fields.version;
    return true;
}
