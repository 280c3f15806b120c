/*
 * Runs a modal dialog with four whole-number fields, two for stretching and two for skewing. One
 * index from 0 to 3 ties together a field, its label, its range and the member behind it. The
 * caller sets the members before DoModal, which copies them into the fields; accept() copies the
 * fields back only once all four have passed.
 */
#include "bitmap/BmpExpandShearDlg.h"

#include "bitmap/BmpDialogChecks.h"
#include "platform/HelpTopics.h"
#include "platform/MessageService.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct FieldRange {
    int id, lo, hi;
};
// In the order of m_fields, the labels and Member(); a change of order here must be made there
// too.
constexpr FieldRange kRanges[4] = {{1299, 1, 500}, {1300, 1, 500}, {1301, -89, 89}, {1302, -89, 89}};

} // namespace

CBmpExpandShearDlg::CBmpExpandShearDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("伸縮と傾き"));
    auto* layout = new QVBoxLayout(this);
    const QString groups[2] = {QStringLiteral("伸縮"), QStringLiteral("傾き")};
    const QString labels[4] = {QStringLiteral("水平方向(&H):"), QStringLiteral("垂直方向(&V):"),
                               QStringLiteral("水平方向(&O):"), QStringLiteral("垂直方向(&E):")};
    for (int g = 0; g < 2; ++g) {
        auto* group = new QGroupBox(groups[g], this);
        auto* form = new QFormLayout(group);
        // Group 0 takes fields 0 and 1, group 1 takes fields 2 and 3.
        for (int i = 2 * g; i < 2 * g + 2; ++i) {
            m_fields[i] = new QLineEdit(group);
            m_fields[i]->setObjectName(QString::number(kRanges[i].id));
            form->addRow(labels[i], m_fields[i]);
        }
        layout->addWidget(group);
    }
    AddDialogButtons(*this, *layout, HelpContext::kBmpExpandShear);
}

int* CBmpExpandShearDlg::Member(int index)
{
    int* members[4] = {&m_nExpandHorizontal, &m_nExpandVertical, &m_nShearHorizontal, &m_nShearVertical};
    return members[index];
}

int CBmpExpandShearDlg::DoModal()
{
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CBmpExpandShearDlg::OnInitDialog()
{
    for (int i = 0; i < 4; ++i)
        m_fields[i]->setText(QString::number(*Member(i)));
}

void CBmpExpandShearDlg::accept()
{
    // Values are collected first so that a refusal at, say, the third field leaves the members as
    // they were.
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        const std::optional<int> value = ParseIntInRange(m_fields[i]->text(), kRanges[i].lo, kRanges[i].hi);
        if (!value) {
            KvMessageBox(IntegerRangeMessage(kRanges[i].lo, kRanges[i].hi), MB_ICONWARNING);
            m_fields[i]->setFocus();
            m_fields[i]->selectAll();
            return;
        }
        values[i] = *value;
    }
    for (int i = 0; i < 4; ++i)
        *Member(i) = values[i];
    QDialog::accept();
}
