/*
 * Runs a dialog with two sets of three radio buttons, an operation and an angle. DoModal carries
 * the members into the buttons; each click on an operation reads both sets back and opens the
 * angles only for operation 2. The members therefore change before OK, and a caller has to go by
 * the result of DoModal.
 */
#include "bitmap/BmpRotateDlg.h"

#include "bitmap/BmpDialogChecks.h"
#include "platform/HelpTopics.h"
#include "platform/MessageService.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

int CheckedIndex(QRadioButton* const (&radios)[3])
{
    for (int i = 0; i < 3; ++i)
        if (radios[i]->isChecked())
            return i;
    return -1;
}

} // namespace

CBmpRotateDlg::CBmpRotateDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("反転と回転"));
    auto* layout = new QVBoxLayout(this);
    const QString operations[3] = {QStringLiteral("水平方向(&F)"), QStringLiteral("垂直方向(&V)"),
                                   QStringLiteral("角度を指定(&R)")};
    const QString angles[3] = {QStringLiteral("90°(&9)"), QStringLiteral("180°(&1)"), QStringLiteral("270°(&2)")};
    const int operationIds[3] = {1236, 1237, 1295};
    // Qt makes radio buttons exclusive among those with the same parent, so each set needs a box
    // of its own; with one parent, choosing an angle would clear the operation.
    auto* operationBox = new QWidget(this);
    auto* operationLayout = new QVBoxLayout(operationBox);
    auto* angleBox = new QWidget(this);
    auto* angleLayout = new QVBoxLayout(angleBox);
    for (int i = 0; i < 3; ++i) {
        m_operations[i] = new QRadioButton(operations[i], operationBox);
        m_operations[i]->setObjectName(QString::number(operationIds[i]));
        operationLayout->addWidget(m_operations[i]);
        connect(m_operations[i], &QRadioButton::clicked, this, &CBmpRotateDlg::ReadBackAndEnable);
        m_angles[i] = new QRadioButton(angles[i], angleBox);
        m_angles[i]->setObjectName(QString::number(1296 + i));
        angleLayout->addWidget(m_angles[i]);
    }
    layout->addWidget(operationBox);
    layout->addWidget(angleBox);
    AddDialogButtons(*this, *layout, HelpContext::kBmpRotate);
}

int CBmpRotateDlg::DoModal()
{
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CBmpRotateDlg::OnInitDialog()
{
    for (int i = 0; i < 3; ++i) {
        // setChecked does not emit clicked, so ReadBackAndEnable cannot overwrite the members
        // halfway through this loop. It is called once afterwards instead.
        m_operations[i]->setChecked(i == m_nOperation);
        m_angles[i]->setChecked(i == m_nAngle);
    }
    ReadBackAndEnable();
}

void CBmpRotateDlg::ReadBackAndEnable()
{
    m_nOperation = CheckedIndex(m_operations);
    m_nAngle = CheckedIndex(m_angles);
    for (QRadioButton* angle : m_angles)
        angle->setEnabled(m_nOperation == 2);
}

void CBmpRotateDlg::accept()
{
    // Angle buttons have no click handler, so the last angle chosen is picked up here.
    m_nOperation = CheckedIndex(m_operations);
    m_nAngle = CheckedIndex(m_angles);
    QDialog::accept();
}
