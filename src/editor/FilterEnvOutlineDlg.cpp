#include "editor/FilterEnvOutlineDlg.h"

#include "bitmap/BmpDialogChecks.h"
#include "platform/MessageService.h"
#include "platform/ModalRunner.h"
#include "sheets/NumberField.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CFilterEnvOutlineDlg::CFilterEnvOutlineDlg(const HollowFilterSettings& settings, bool run, QWidget* parent)
    : QDialog(parent), m_Settings(settings)
{
    setWindowTitle(run ? QStringLiteral("袋文字") : QStringLiteral("袋文字の環境設定"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_width = new CNumberField(1239, 1240, this);
    m_width->SetSpinRange(1, 100);
    m_width->SetValue(settings.width);
    auto* label = new QLabel(QStringLiteral("線幅(&V):"), this);
    label->setBuddy(m_width);
    row->addWidget(label);
    row->addWidget(m_width);
    layout->addLayout(row);
    m_resize = new QCheckBox(QStringLiteral("大きくなった分だけサイズを小さくする(&M)"), this);
    m_resize->setObjectName(QStringLiteral("1242"));
    m_resize->setChecked(settings.modifySize);
    m_showWhenDo = new QCheckBox(QStringLiteral("実行時にこの画面を表示する(&S)"), this);
    m_showWhenDo->setObjectName(QStringLiteral("1365"));
    m_showWhenDo->setChecked(settings.showWhenDo);
    m_showWhenDo->setEnabled(!settings.showWhenDoLocked);
    layout->addWidget(m_resize);
    layout->addWidget(m_showWhenDo);
    AddDialogButtons(*this, *layout);
}

int CFilterEnvOutlineDlg::DoModal()
{
    if (ModalRunner<CFilterEnvOutlineDlg>::Installed())
        return ModalRunner<CFilterEnvOutlineDlg>::Run(*this, IDCANCEL);
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CFilterEnvOutlineDlg::accept()
{
    const std::optional<int> width = m_width->Read(1, 100);
    if (!width)
        return;
    m_Settings.width = *width;
    m_Settings.modifySize = m_resize->isChecked();
    m_Settings.showWhenDo = m_showWhenDo->isChecked();
    QDialog::accept();
}
