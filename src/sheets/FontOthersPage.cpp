/*
 * Translates between a weight class and the nine combo items, and refuses to let the page go while
 * a bold subfamily lacks weight 700. OnInitDialog notes the weight and subfamily at the start,
 * OnSetActive shows the current weight, and OnKillActive stores the choice and then tests the pair
 * against those first values.
 */
#include "sheets/FontOthersPage.h"

#include "platform/MessageService.h"
#include "sheets/FontNameChecks.h"

#include <QComboBox>
#include <QFormLayout>

#include <algorithm>

CFontOthersPage::CFontOthersPage(FontInfoValues& values, QWidget* parent)
    : CSheetPage(QStringLiteral("その他"), PagePicture::Weight, parent), m_values(values)
{
}

int CFontOthersPage::ItemOfWeight(int weightClass)
{
    // 350 gives 3 - 1 = item 2; 50 gives -1, raised to 0; 1000 gives 9, lowered to 8.
    return weightClass == 0 ? -1 : std::clamp(weightClass / 100 - 1, 0, 8);
}

void CFontOthersPage::OnInitDialog()
{
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("1308"));
    m_combo->addItems({QStringLiteral("極細 [ Thin ]"), QStringLiteral("中細 [ Extra-light (Ultra-light) ]"),
                       QStringLiteral("細 [ Light ]"), QStringLiteral("中 [ Normal (Regular) ]"),
                       QStringLiteral("やや太 [ Medium ]"), QStringLiteral("太 [ Semi-bold (Demi-bold) ]"),
                       QStringLiteral("中太 [ Bold ]"), QStringLiteral("極太 [ Extra-bold (Ultra-bold) ]"),
                       QStringLiteral("超極太 [ Black (Heavy) ]")});
    Describe(m_combo, 61285);
    Fields()->addRow(QStringLiteral("太さ(&W)："), m_combo);
    m_givenWeight = m_values.weightClass;
    m_givenSubfamily = m_values.names.subfamily;
}

bool CFontOthersPage::OnSetActive()
{
    // The name table may have set the weight since the page was last shown.
    m_combo->setCurrentIndex(ItemOfWeight(m_values.weightClass));
    return true;
}

bool CFontOthersPage::OnKillActive()
{
    // Compares items, not weights: 350 shows as item 2 and survives until another item is chosen,
    // item 3 then storing 400. The weight is stored even when the page is refused below.
    if (m_combo->currentIndex() >= 0 && m_combo->currentIndex() != ItemOfWeight(m_values.weightClass))
        m_values.weightClass = (m_combo->currentIndex() + 1) * 100;
    const bool changed = m_values.weightClass != m_givenWeight || m_values.names.subfamily != m_givenSubfamily;
    if (changed && m_values.editable && FontNameChecks::IsBoldSubfamily(m_values.names.subfamily)
        && m_values.weightClass != 700) {
        KvMessageBox(QStringLiteral("サブファミリーネームが「Bold」か「Bold Italic」の時、\n太さは、中太 [ Bold ]にする必要があります。\n"),
                     MB_ICONWARNING);
        m_combo->setFocus();
        return false;
    }
    return true;
}
