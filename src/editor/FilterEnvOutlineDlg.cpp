/*
 * Shows a copy of the hollow filter's settings and writes the controls back into that copy on OK.
 * The constructor fills the controls, DoModal() runs the dialog, and accept() stores width and
 * boxes before closing. The footer must be added after the width row, or it would stand above it.
 */
#include "editor/FilterEnvOutlineDlg.h"

#include "editor/FilterDialogFooter.h"
#include "platform/BuddyLabel.h"
#include "platform/HelpTopics.h"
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
    SetLabelBuddy(label, m_width);
    row->addWidget(label);
    row->addWidget(m_width);
    layout->addLayout(row);
    const FilterDialogFooter footer = AddFilterDialogFooter(*this, *layout, QStringLiteral("大きくなった分だけサイズを小さくする(&M)"),
                                                            settings.modifySize, settings.showWhenDo,
                                                            settings.showWhenDoLocked, HelpContext::kOutlineFilter);
    m_resize = footer.resize;
    m_showWhenDo = footer.showWhenDo;
}

int CFilterEnvOutlineDlg::DoModal()
{
    if (ModalRunner<CFilterEnvOutlineDlg>::Installed())
        return ModalRunner<CFilterEnvOutlineDlg>::Run(*this, IDCANCEL);
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CFilterEnvOutlineDlg::accept()
{
    // Without a width from 1 to 100 this returns before anything is stored, so the dialog stays
    // open and m_Settings keeps its earlier values. The locked flag is not written back either: it
    // keeps the value copied in the constructor.
    const std::optional<int> width = m_width->Read(1, 100);
    if (!width)
        return;
    m_Settings.width = *width;
    m_Settings.modifySize = m_resize->isChecked();
    m_Settings.showWhenDo = m_showWhenDo->isChecked();
    QDialog::accept();
}
