/*
 * Lets the user set the new font's ascent and descent in the wizard. OnInitDialog fills two number
 * fields from the NewFontValues the page refers to. OnKillActive writes the pair back only when
 * both numbers are accepted, so a refused page leaves the stored pair unchanged.
 */
#include "sheets/NewFontBaseLinePage.h"

#include "sheets/CBPropertySheet.h"
#include "sheets/NumberField.h"

#include <QFormLayout>
#include <QLineEdit>

CNewFontBaseLinePage::CNewFontBaseLinePage(NewFontValues& values, QWidget* parent)
    : CSheetPage(QStringLiteral("フォントメトリクスの設定"), PagePicture::Metrics, parent), m_values(values)
{
}

void CNewFontBaseLinePage::OnInitDialog()
{
    m_ascent = new CNumberField(1035, 1036, this);
    m_descent = new CNumberField(1037, 1038, this);
    // The spin buttons reach further than the page accepts.
    m_ascent->SetSpinRange(128, 4096);
    m_descent->SetSpinRange(0, 2048);
    m_ascent->SetValue(m_values.ascent);
    m_descent->SetValue(m_values.descent);
    Describe(m_ascent->Edit(), 61248);
    Describe(m_descent->Edit(), 61249);
    Fields()->addRow(QStringLiteral("アセント(&A)："), m_ascent);
    Fields()->addRow(QStringLiteral("ディセント(&D)："), m_descent);
    SetDescription(61248);
}

bool CNewFontBaseLinePage::OnSetActive()
{
    GetParentSheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return true;
}

bool CNewFontBaseLinePage::OnKillActive()
{
    // Read tells the user itself, so the early returns keep it to one message at a time: with 1300
    // and 600 typed, only the ascent is reported.
    const std::optional<int> ascent = m_ascent->Read(500, 1200);
    if (!ascent)
        return false;
    const std::optional<int> descent = m_descent->Read(0, 500);
    if (!descent)
        return false;
    m_values.ascent = *ascent;
    m_values.descent = *descent;
    return true;
}
