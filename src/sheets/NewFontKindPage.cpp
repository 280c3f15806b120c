/*
 * Offers the character collections as radio buttons built from one table. A button's id, its row
 * in that table and the stored kind are the same number, 0 to 2. The choice reaches the shared
 * values only when the page is left.
 */
#include "sheets/NewFontKindPage.h"

#include "sheets/CBPropertySheet.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QRadioButton>

namespace {

const struct {
    int control;
    const char16_t* text;
    unsigned description;
} kKinds[] = {
    {1216, u"Stdフォント（Adobe-Japan1-&3）", 61279},
    {1217, u"Proフォント（Adobe-Japan1-&4）", 61280},
    {1218, u"Pr6Nフォント（Adobe-Japan1-&7）", 61289},
};

} // namespace

CNewFontKindPage::CNewFontKindPage(NewFontValues& values, QWidget* parent)
    : CSheetPage(QStringLiteral("フォント種類の選択"), PagePicture::FontKind, parent), m_values(values)
{
}

void CNewFontKindPage::OnInitDialog()
{
    m_group = new QButtonGroup(this);
    for (int index = 0; index < 3; ++index) {
        auto* button = new QRadioButton(QString::fromUtf16(kKinds[index].text), this);
        button->setObjectName(QString::number(kKinds[index].control));
        // The row index serves as the button's id, so reordering kKinds would change what a stored
        // kind means.
        m_group->addButton(button, index);
        Fields()->addRow(button);
        connect(button, &QRadioButton::clicked, this, [this, index] { SetDescription(kKinds[index].description); });
    }
    // button() gives null for an id outside 0..2, so such a kind checks no button.
    if (QAbstractButton* chosen = m_group->button(m_values.kind))
        chosen->setChecked(true);
    SetDescription(kKinds[0].description);
}

bool CNewFontKindPage::OnSetActive()
{
    GetParentSheet()->SetWizardButtons(PSWIZB_NEXT);
    return true;
}

bool CNewFontKindPage::OnKillActive()
{
    m_values.kind = m_group->checkedId();
    return true;
}
