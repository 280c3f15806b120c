/*
 * Shows ascent, descent and line gap and moves them between the controls and the sheet's shared
 * FontInfoValues. OnInitDialog() creates the fields and loads them, ReadControls() checks and
 * stores what was typed, and LoadControls() puts stored values back on the screen. ReadControls()
 * runs when the page is left and before the detail dialog opens, so both go on from the typed
 * numbers.
 */
#include "sheets/FontAscentDescentPage.h"

#include "platform/MessageService.h"
#include "sheets/MetricRanges.h"
#include "sheets/MetricsDetailDlg.h"
#include "sheets/NumberField.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

CFontAscentDescentPage::CFontAscentDescentPage(FontInfoValues& values, QWidget* parent)
    : CSheetPage(QStringLiteral("メトリクス"), PagePicture::Metrics, parent), m_values(values)
{
}

CNumberField* CFontAscentDescentPage::Field(int control) const
{
    // The field pointers stay null until OnInitDialog() has run, so a search before that finds
    // nothing.
    for (CNumberField* field : {m_ascent, m_descent, m_lineGap})
        if (field && field->Edit()->objectName() == QString::number(control))
            return field;
    return nullptr;
}

bool CFontAscentDescentPage::Editable() const
{
    return m_values.editable && !(m_values.installedFont && m_values.systemFolder);
}

void CFontAscentDescentPage::OnInitDialog()
{
    const MetricRanges ranges = MetricRanges::ForUnitsPerEm(m_values.unitsPerEm);
    const struct {
        CNumberField** field;
        int control;
        const char16_t* label;
        MetricRange range;
        unsigned description;
    } rows[] = {
        {&m_ascent, 1035, u"アセント(&A)：", ranges.ascent, 61248},
        {&m_descent, 1037, u"ディセント(&D)：", ranges.descent, 61249},
        {&m_lineGap, 1040, u"行間(&L)：", ranges.lineGap, 61283},
    };
    // Each field takes two ids, the second being the first plus one: ascent uses 1035 and 1036.
    for (const auto& row : rows) {
        *row.field = new CNumberField(row.control, row.control + 1, this);
        (*row.field)->SetSpinRange(row.range.min, row.range.max);
        (*row.field)->SetReadOnly(!Editable());
        Describe((*row.field)->Edit(), row.description);
        Fields()->addRow(QString::fromUtf16(row.label), *row.field);
    }
    auto* detail = new QPushButton(QStringLiteral("詳細(&E)..."), this);
    detail->setObjectName(QStringLiteral("1034"));
    connect(detail, &QPushButton::clicked, this, [this] { OnDetail(); });
    Fields()->addRow(QString(), detail);
    SetDescription(61248);
    LoadControls();
}

void CFontAscentDescentPage::LoadControls()
{
    m_ascent->SetValue(m_values.ascent);
    m_descent->SetValue(m_values.descent);
    m_lineGap->SetValue(m_values.lineGap);
}

bool CFontAscentDescentPage::ReadControls()
{
    // Values the user cannot change are not read back (nor range-checked).
    if (!m_values.editable || !Editable())
        return true;
    const MetricRanges ranges = MetricRanges::ForUnitsPerEm(m_values.unitsPerEm);
    // All three are read into locals first, so a refused line gap leaves the stored ascent and
    // descent as they were.
    const std::optional<int> ascent = m_ascent->ReadTyped(ranges.ascent.min, ranges.ascent.max);
    if (!ascent)
        return false;
    const std::optional<int> descent = m_descent->ReadTyped(ranges.descent.min, ranges.descent.max);
    if (!descent)
        return false;
    const std::optional<int> lineGap = m_lineGap->ReadTyped(ranges.lineGap.min, ranges.lineGap.max);
    if (!lineGap)
        return false;
    m_values.ascent = *ascent;
    m_values.descent = *descent;
    m_values.lineGap = *lineGap;
    return true;
}

bool CFontAscentDescentPage::OnKillActive()
{
    return ReadControls();
}

bool CFontAscentDescentPage::OnDetail()
{
    // Numbers accepted here stay in m_values even if the detail dialog is then cancelled.
    if (!ReadControls())
        return false;
    CMetricsDetailDlg dialog(m_values, window());
    dialog.m_macAscent = m_values.ascent;
    dialog.m_macDescent = m_values.descent;
    // With a reference pair of 880/120 and Windows values 950/250, an unchanged page opens the
    // dialog with 950/250. Once the ascent is typed as 900, the Windows values start from 900/120
    // instead.
    const bool keptReference = m_values.ascent == m_values.winShownAscent && m_values.descent == m_values.winShownDescent;
    dialog.m_winAscent = keptReference ? m_values.usWinAscent : m_values.ascent;
    dialog.m_winDescent = keptReference ? m_values.usWinDescent : m_values.descent;
    if (dialog.DoModal() != IDOK)
        return false;
    m_values.ascent = dialog.m_macAscent;
    m_values.descent = dialog.m_macDescent;
    m_values.usWinAscent = dialog.m_winAscent;
    m_values.usWinDescent = dialog.m_winDescent;
    // Records the new reference pair, against which the next call decides whether the Windows
    // values still apply.
    m_values.winShownAscent = m_values.ascent;
    m_values.winShownDescent = m_values.descent;
    LoadControls();
    return true;
}
