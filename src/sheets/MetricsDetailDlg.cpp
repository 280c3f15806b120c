/*
 * Edits four ascent and descent values in a modal dialog driven by one table, whose rows tie a
 * control to its range and to the member it fills. DoModal creates the fields on the first call
 * from the members' current values, and accept writes them back together once each has passed its
 * range. The caller therefore fills the members before the first DoModal and reads them after
 * IDOK.
 */
#include "sheets/MetricsDetailDlg.h"

#include "platform/MessageService.h"
#include "sheets/MetricRanges.h"
#include "sheets/NumberField.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct DetailRow {
    int control;
    int spin;
    const char16_t* label;
    MetricRange MetricRanges::*range;
    int CMetricsDetailDlg::*value;
};

// m_fields and the array in accept hold exactly four entries while the loops run over this table,
// so a fifth row needs both enlarged.
const DetailRow kRows[] = {
    {1218, 1220, u"Macintosh アセント(&A)：", &MetricRanges::ascent, &CMetricsDetailDlg::m_macAscent},
    {1219, 1221, u"Macintosh ディセント(&D)：", &MetricRanges::descent, &CMetricsDetailDlg::m_macDescent},
    {1039, 1040, u"Windows アセント(&W)：", &MetricRanges::winAscent, &CMetricsDetailDlg::m_winAscent},
    {1041, 1042, u"Windows ディセント(&I)：", &MetricRanges::winDescent, &CMetricsDetailDlg::m_winDescent},
};

} // namespace

// The sheet values are kept by reference and must outlive the dialog. No widgets are made here,
// because the caller has yet to set the value members.
CMetricsDetailDlg::CMetricsDetailDlg(const FontInfoValues& sheetValues, QWidget* parent)
    : QDialog(parent), m_sheet(sheetValues)
{
    setWindowTitle(QStringLiteral("メトリクス詳細"));
    setModal(true);
}

CNumberField* CMetricsDetailDlg::Field(int control) const
{
    // The entries are null until Build has run, so a lookup before that finds nothing.
    for (CNumberField* field : m_fields)
        if (field && field->Edit()->objectName() == QString::number(control))
            return field;
    return nullptr;
}

void CMetricsDetailDlg::Build()
{
    if (m_built)
        return;
    m_built = true;
    const MetricRanges ranges = MetricRanges::ForUnitsPerEm(m_sheet.unitsPerEm);
    const bool readOnly = !m_sheet.editable || (m_sheet.installedFont && m_sheet.systemFolder);
    auto* form = new QFormLayout;
    for (size_t i = 0; i < std::size(kRows); ++i) {
        const DetailRow& row = kRows[i];
        m_fields[i] = new CNumberField(row.control, row.spin, this);
        // The row's member pointer picks its range: with 1000 units per em the Macintosh ascent
        // takes 500 to 1200, the Windows ascent 500 to 2000.
        m_fields[i]->SetSpinRange((ranges.*row.range).min, (ranges.*row.range).max);
        m_fields[i]->SetValue(this->*row.value);
        m_fields[i]->SetReadOnly(readOnly);
        form->addRow(QString::fromUtf16(row.label), m_fields[i]);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CMetricsDetailDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CMetricsDetailDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

int CMetricsDetailDlg::DoModal()
{
    Build();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CMetricsDetailDlg::accept()
{
    // A font that cannot be changed skips the reading; OK then still returns IDOK, with the
    // members as they were.
    if (m_sheet.editable) {
        const MetricRanges ranges = MetricRanges::ForUnitsPerEm(m_sheet.unitsPerEm);
        // Values are collected here first, so a refusal at the third field leaves the members of
        // the first two unchanged.
        int read[4] = {};
        for (size_t i = 0; i < std::size(kRows); ++i) {
            const std::optional<int> value = m_fields[i]->ReadTyped((ranges.*kRows[i].range).min, (ranges.*kRows[i].range).max);
            // Returning without QDialog::accept keeps the dialog open.
            if (!value)
                return;
            read[i] = *value;
        }
        for (size_t i = 0; i < std::size(kRows); ++i)
            this->*kRows[i].value = read[i];
    }
    QDialog::accept();
}
